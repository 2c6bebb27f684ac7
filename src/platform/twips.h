#pragma once
// Window placement is stored in twips (1/1440 inch) and converted with the screen's logical DPI.
class QWidget;

namespace platform {

int twipsToPixelsX(int twips, const QWidget *widget = nullptr);
int twipsToPixelsY(int twips, const QWidget *widget = nullptr);
int pixelsToTwipsX(int pixels, const QWidget *widget = nullptr);
int pixelsToTwipsY(int pixels, const QWidget *widget = nullptr);

} // namespace platform
