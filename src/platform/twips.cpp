/*
 * Converts between twips and pixels, separately across and down because a screen's logical DPI may
 * differ by direction. The widget may be null; its screen only supplies the DPI.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {
// The logical dots per inch of the widget's screen (else the primary one) across or down; 96 without one.
double dpi(const QWidget *w, Qt::Orientation orientation)
{
    QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return orientation == Qt::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
double dpiX(const QWidget *w)
{
    return dpi(w, Qt::Horizontal);
}
double dpiY(const QWidget *w)
{
    return dpi(w, Qt::Vertical);
}
} // namespace

int twipsToPixelsX(int twips, const QWidget *widget)
{
    // At 96 DPI one pixel is 15 twips, so 100 twips give 6.67, rounded to 7 pixels. Converting
    // back gives 105, so a round trip may shift a value slightly.
    return int(std::lround(twips * dpiX(widget) / 1440.0));
}
int twipsToPixelsY(int twips, const QWidget *widget)
{
    return int(std::lround(twips * dpiY(widget) / 1440.0));
}
int pixelsToTwipsX(int pixels, const QWidget *widget)
{
    return int(std::lround(pixels * 1440.0 / dpiX(widget)));
}
int pixelsToTwipsY(int pixels, const QWidget *widget)
{
    return int(std::lround(pixels * 1440.0 / dpiY(widget)));
}

} // namespace platform
