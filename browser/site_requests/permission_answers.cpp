/*
 * Keeps permission answers in a map keyed by origin text and feature number; Remember overwrites
 * any earlier answer for the same pair.
 */
#include "browser/site_requests/permission_answers.h"

std::optional<bool> PermissionAnswers::Find(const std::string& origin, int feature) const
{
    const auto answer = m_answers.find({origin, feature});
    // No entry means the question was never answered, which differs from a stored false.
    if (answer == m_answers.end())
        return std::nullopt;
    return answer->second;
}

void PermissionAnswers::Remember(const std::string& origin, int feature, bool granted)
{
    m_answers[{origin, feature}] = granted;
}
