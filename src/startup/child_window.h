#pragma once
// Placement of the main window's child windows. A working window that keeps its placement says so with
// keepPlacement(); the main window then restores it from the section named after the window's caption
// ("Height", "Width", "Top", "Left" in twips, and "WindowState" when the state is kept too) before the
// child is first shown, and stores every later move or resize of the normal window. A stored placement
// that is not a size of its own (0, smaller than the window's minimum, larger than the working area) is
// replaced by the default size; one that stands outside the area is moved into it. Nothing ever stores a
// width or height of 0, and a minimised or maximised window keeps the last normal placement.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace startup {

class SettingsStore;

enum class PlacementKind { None, Geometry, GeometryAndState };

// Declared by a working window in its constructor.
void keepPlacement(QWidget *content, PlacementKind kind);
PlacementKind placementKind(const QWidget *content);

// Every button under `root` gets its visible text (without the access-key mark) as its accessible name
// and its tooltip as its accessible description, so that a screen reader reads what the user sees.
void nameButtons(QWidget *root);

// The size a child window opens at without a stored placement: its content's preferred size (never less
// than its minimum) plus the frame, never larger than the area.
QSize defaultChildSize(const QSize &contentHint, const QSize &contentMinimum, const QSize &frame, const QSize &area);

// The stored geometry (pixels) checked against the area and the window's minimum (both with the frame):
// the geometry itself when it fits, moved into the area when only its position is off, or an empty rect
// when the default size must be used.
QRect checkedPlacement(const QRect &stored, const QSize &minimum, const QSize &area);

class ChildPlacement : public QObject {
    Q_OBJECT
public:
    // Restores the placement of `sub` (not shown yet) in `area` and watches it from then on.
    ChildPlacement(SettingsStore &settings, QMdiArea *area, QMdiSubWindow *sub, const QString &section,
                   PlacementKind kind);

    // Call right after the child window was shown: a stored maximised state is applied now.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();
    void store();
    QSize areaSize() const;
    QSize minimumFrameSize() const;

    SettingsStore &m_settings;
    QPointer<QMdiArea> m_area;
    QPointer<QMdiSubWindow> m_sub;
    QString m_section;
    PlacementKind m_kind;
    bool m_loading = true;
    bool m_maximise = false;
};

} // namespace startup
