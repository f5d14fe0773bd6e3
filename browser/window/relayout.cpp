/*
 * Scales child rectangles, axis by axis, by the ratio of the client size to a reference size, but
 * only on a restore or a maximise. Relayout returns the size that becomes the next reference.
 * RelayoutFollows chooses the case, RelayoutFactors derives the factors and ScaleChildRect applies
 * them.
 */
#include "browser/window/relayout.h"

#include <utility>

namespace {

float AxisFactor(int reference, int client)
{
    // A zero or negative reference gives factor 1, so nothing is divided by zero.
    if (reference <= 0)
        return 1.0f;
    // Divided in double, then narrowed to float: 1000 over 800 gives 1.25f.
    return static_cast<float>(static_cast<double>(client) / reference);
}

int ScaleCoordinate(int coordinate, float factor)
{
    // The cast truncates toward zero: 101 × 1.25f = 126.25 gives 126, and -3 × 0.5f = -1.5 gives
    // -1.
    return static_cast<int>(static_cast<float>(coordinate) * factor);
}

}

bool RelayoutFollows(SizeChange change)
{
    return change == SizeChange::Restored || change == SizeChange::Maximized;
}

ScaleFactors RelayoutFactors(ClientSize reference, ClientSize client)
{
    return {AxisFactor(reference.width, client.width), AxisFactor(reference.height, client.height)};
}

ChildRect ScaleChildRect(const ChildRect& rect, ScaleFactors factors)
{
    return {ScaleCoordinate(rect.left, factors.x), ScaleCoordinate(rect.top, factors.y),
            ScaleCoordinate(rect.right, factors.x), ScaleCoordinate(rect.bottom, factors.y)};
}

RelayoutResult Relayout(SizeChange change, ClientSize reference, ClientSize client,
                        std::vector<ChildRect> children)
{
    // A minimise keeps the old reference, so the next restore scales from the size before the
    // minimise, not from the minimised size.
    if (!RelayoutFollows(change))
        return {reference, std::move(children)};
    const ScaleFactors factors = RelayoutFactors(reference, client);
    for (ChildRect& child : children)
        child = ScaleChildRect(child, factors);
    return {client, std::move(children)};
}
