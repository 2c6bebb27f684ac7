#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {
double dpiX(const QWidget *w)
{
    if (w && w->screen())
        return w->screen()->logicalDotsPerInchX();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchX();
    return 96.0;
}
double dpiY(const QWidget *w)
{
    if (w && w->screen())
        return w->screen()->logicalDotsPerInchY();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchY();
    return 96.0;
}
} // namespace

int twipsToPixelsX(int twips, const QWidget *widget)
{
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
