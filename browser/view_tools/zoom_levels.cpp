/*
 * Steps a zoom factor up or down a fixed ladder, rounds it to a whole percentage, and keeps a
 * per-host map of factors that round-trips through "host factor" text lines. Parse passes each
 * well-formed line to Set, so read text and new choices go through the same host and factor
 * checks, and a later line for a host overrides an earlier one. Format writes the map in host
 * order in the classic locale, which is how Parse reads it back.
 */
#include "browser/view_tools/zoom_levels.h"

#include <array>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// The steps office staff know from desktop browsers.
constexpr std::array<double, 17> kZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                            1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
// Factors the engine hands back are not exactly the steps that were set.
constexpr double kTolerance = 0.001;

// Accepts only finite factors in the ladder's range widened by the tolerance, so 0.2499 passes
// while 0.2 and NaN do not.
bool IsUsableFactor(double factor)
{
    return std::isfinite(factor) && factor >= kZoomSteps.front() - kTolerance &&
           factor <= kZoomSteps.back() + kTolerance;
}

bool IsUsableHost(const std::string& host)
{
    if (host.empty())
        return false;
    for (const char character : host) {
        // Bytes at or below space (controls and space itself) would split the host from its factor
        // when read back; the unsigned cast lets bytes above 0x7F through.
        if (static_cast<unsigned char>(character) <= ' ')
            return false;
    }
    return true;
}

}

double NextZoomIn(double factor)
{
    // The tolerance keeps a factor just off a step from landing on that same step: 1.0996 goes to
    // 1.25, not 1.1. From 5.0 up the last step is returned.
    for (const double step : kZoomSteps) {
        if (step > factor + kTolerance)
            return step;
    }
    return kZoomSteps.back();
}

double NextZoomOut(double factor)
{
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
        if (*step < factor - kTolerance)
            return *step;
    }
    return kZoomSteps.front();
}

int ZoomPercent(double factor)
{
    // Rounds to the nearest percent: 0.33 gives 33 and 1.1 gives 110.
    return static_cast<int>(std::lround(factor * 100.0));
}

ZoomLevels ZoomLevels::Parse(const std::string& text)
{
    ZoomLevels levels;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // The classic locale always reads '.' as the decimal point, whatever the process locale,
        // matching Format.
        fields.imbue(std::locale::classic());
        std::string host;
        double factor = 0.0;
        std::string rest;
        // A line with fewer than two fields, a factor that is not a number, or any third field is
        // skipped.
        if (!(fields >> host >> factor) || (fields >> rest))
            continue;
        if (IsUsableHost(host) && IsUsableFactor(factor))
            levels.Set(host, factor);
    }
    return levels;
}

std::string ZoomLevels::Format() const
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (const auto& [host, factor] : m_levels)
        text << host << ' ' << factor << '\n';
    return text.str();
}

double ZoomLevels::Get(const std::string& host) const
{
    const auto entry = m_levels.find(host);
    // A missing host reads as 1.0, that is 100 %.
    return entry == m_levels.end() ? 1.0 : entry->second;
}

void ZoomLevels::Set(const std::string& host, double factor)
{
    if (!IsUsableHost(host))
        return;
    // A factor within the tolerance of 1.0 erases the entry, so the text holds only non-default
    // levels; an unusable factor also erases it rather than keeping the old value.
    if (std::fabs(factor - 1.0) < kTolerance || !IsUsableFactor(factor))
        m_levels.erase(host);
    else
        m_levels[host] = factor;
}
