/*
 * Gives MDI child windows their size and position, saves later changes to the settings, and sets
 * accessible names on buttons. ChildPlacement restores the stored geometry on construction, then
 * watches the child window's events and stores what the user changes. The m_loading flag joins the
 * two halves: restore() sets it and shown() clears it, so shown() must be called before anything
 * is saved. Positions are kept in twips and converted to pixels on the way in and out.
 */
#include "startup/child_window.h"

#include "platform/twips.h"
#include "startup/settings_store.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace startup {

namespace {
const char *const kPlacementProperty = "norvenaPlacement";
} // namespace

void keepPlacement(QWidget *content, PlacementKind kind)
{
    content->setProperty(kPlacementProperty, int(kind));
}

PlacementKind placementKind(const QWidget *content)
{
    const QVariant v = content->property(kPlacementProperty);
    // A widget that keepPlacement never marked has no such property, and the invalid variant reads
    // as None.
    return v.isValid() ? PlacementKind(v.toInt()) : PlacementKind::None;
}

void nameButtons(QWidget *root)
{
    if (!root)
        return;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        // Removes each "&" not followed by another, so mnemonics vanish and a doubled one leaves a
        // single sign: "Save && &Close" becomes "Save & Close".
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (text.isEmpty())
            continue;
        b->setAccessibleName(text);
        if (!b->toolTip().isEmpty())
            b->setAccessibleDescription(b->toolTip());
    }
}

QSize defaultChildSize(const QSize &contentHint, const QSize &contentMinimum, const QSize &frame, const QSize &area)
{
    // Takes the larger of hint and minimum in each direction, then adds the frame: hint 300x200,
    // minimum 350x150 and frame 8x30 give 358x230. The cap below comes last, so in a small area
    // the result can fall under the minimum.
    QSize size = contentHint.expandedTo(contentMinimum) + frame;
    if (area.isValid() && !area.isEmpty())
        size = size.boundedTo(area);
    return size;
}

QRect checkedPlacement(const QRect &stored, const QSize &minimum, const QSize &area)
{
    // An empty rectangle means the stored placement is refused, and restore() then uses the
    // default size.
    if (stored.width() <= 0 || stored.height() <= 0 || stored.width() < minimum.width() ||
        stored.height() < minimum.height())
        return {};
    if (area.isEmpty())
        return stored;
    // Besides refusing oversized windows, this keeps the upper bounds of the clamps below from
    // going negative, which std::clamp does not allow.
    if (stored.width() > area.width() || stored.height() > area.height())
        return {};
    QRect r = stored;
    // Moves the window without resizing it: at width 400 in an area 1000 wide, a left edge of 900
    // becomes 600 and -50 becomes 0.
    r.moveLeft(std::clamp(r.left(), 0, area.width() - r.width()));
    r.moveTop(std::clamp(r.top(), 0, area.height() - r.height()));
    return r;
}

ChildPlacement::ChildPlacement(SettingsStore &settings, QMdiArea *area, QMdiSubWindow *sub, const QString &section,
                               PlacementKind kind)
    : QObject(sub), m_settings(settings), m_area(area), m_sub(sub), m_section(section), m_kind(kind)
{
    // Restoring comes before the filter is installed, so the geometry set here is not taken for a
    // change by the user.
    restore();
    sub->installEventFilter(this);
}

QSize ChildPlacement::areaSize() const
{
    // The area of a main window not laid out yet is not its real size; the screen's room is used then.
    if (m_area && m_area->isVisible() && !m_area->viewport()->size().isEmpty())
        return m_area->viewport()->size();
    if (QScreen *s = m_sub && m_sub->screen() ? m_sub->screen() : QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    return {};
}

QSize ChildPlacement::minimumFrameSize() const
{
    QWidget *content = m_sub->widget();
    if (!content)
        return m_sub->minimumSizeHint();
    const QSize frame = m_sub->size() - content->size();
    const QSize contentMinimum = content->minimumSize().expandedTo(content->minimumSizeHint());
    // Before the first layout the content can be larger than its window, which makes the
    // difference negative; it is raised to zero so the minimum never drops below the content's
    // own.
    return contentMinimum + frame.expandedTo(QSize(0, 0));
}

void ChildPlacement::restore()
{
    // Stays set after this method returns, until shown() clears it.
    m_loading = true;
    QWidget *content = m_sub->widget();
    // The frame around the content as the child window draws it.
    m_sub->ensurePolished();
    const int border = m_sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_sub);
    const int title = m_sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_sub);
    // Two side borders across, the title bar and one bottom border down: border 4 and title 24
    // give 8x28.
    const QSize frame(2 * border, title + border);
    const QSize contentMinimum = content ? content->minimumSize().expandedTo(content->minimumSizeHint()) : QSize(0, 0);
    const QSize area = areaSize();
    const QSize fallback =
        defaultChildSize(content ? content->sizeHint() : QSize(400, 300), contentMinimum, frame, area);

    QRect placed;
    if (m_kind != PlacementKind::None) {
        auto read = [this](const platform::settings::Key &k) -> std::optional<int> {
            const QString text = m_settings.text(platform::settings::inSection(k, m_section)).trimmed();
            if (text.isEmpty())
                return std::nullopt;
            const auto v = SettingsStore::toDouble(text);
            // An infinite or NaN value has no meaningful rounding to a whole number, so it counts
            // as absent.
            if (!v || !std::isfinite(*v))
                return std::nullopt;
            return int(std::lround(*v));
        };
        namespace key = platform::settings;
        const auto w = read(key::Window_Width), h = read(key::Window_Height), t = read(key::Window_Top),
                   l = read(key::Window_Left);
        // Width and height are both required, while a missing left or top counts as 0.
        if (w && h) {
            const QRect stored(platform::twipsToPixelsX(l.value_or(0), m_sub),
                               platform::twipsToPixelsY(t.value_or(0), m_sub), platform::twipsToPixelsX(*w, m_sub),
                               platform::twipsToPixelsY(*h, m_sub));
            placed = checkedPlacement(stored, contentMinimum + frame, area);
        }
        if (m_kind == PlacementKind::GeometryAndState) {
            const QString state =
                m_settings.text(platform::settings::inSection(platform::settings::Window_WindowState, m_section))
                    .trimmed();
            // The state is only remembered here; shown() applies it, after the normal geometry has
            // been set.
            m_maximise = !state.isEmpty() && state != QLatin1String("0");
        }
    }
    if (placed.isEmpty())
        m_sub->resize(fallback);
    else
        m_sub->setGeometry(placed);
}

void ChildPlacement::shown()
{
    // Maximises while m_loading is still set, so the resize and state events raised during the
    // call store nothing.
    if (m_maximise && m_sub && !m_sub->isMaximized())
        m_sub->showMaximized();
    m_loading = false;
}

bool ChildPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // The child window is this object's parent; compared as a plain object, since it may be in its
    // destructor, no longer a QMdiSubWindow.
    if (watched == parent() && !m_sub.isNull()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowStateChange:
            store();
            break;
        default:
            break;
        }
    }
    // Passes the event on, so the child window still handles it itself.
    return QObject::eventFilter(watched, event);
}

void ChildPlacement::store()
{
    if (m_loading || !m_sub || m_kind == PlacementKind::None)
        return;
    // A child closing with the main window is no change of placement.
    if (!m_sub->isVisible() && !m_sub->isMinimized())
        return;
    try {
        const bool maximised = m_sub->isMaximized();
        const bool minimised = m_sub->isMinimized();
        namespace key = platform::settings;
        // Written before the return below, so a maximised or minimised window records its state
        // but leaves the last normal geometry in the settings.
        if (m_kind == PlacementKind::GeometryAndState)
            m_settings.store(key::inSection(key::Window_WindowState, m_section), minimised ? 1 : maximised ? 2 : 0);
        if (maximised || minimised)
            return;
        const QRect g = m_sub->geometry();
        const QSize minimum = minimumFrameSize();
        // A collapsed frame (a bare title strip) is not a placement worth keeping.
        if (g.width() <= 0 || g.height() <= 0 || g.width() < minimum.width() || g.height() < minimum.height())
            return;
        m_settings.store(key::inSection(key::Window_Height, m_section), platform::pixelsToTwipsY(g.height(), m_sub));
        m_settings.store(key::inSection(key::Window_Width, m_section), platform::pixelsToTwipsX(g.width(), m_sub));
        m_settings.store(key::inSection(key::Window_Top, m_section), platform::pixelsToTwipsY(g.top(), m_sub));
        m_settings.store(key::inSection(key::Window_Left, m_section), platform::pixelsToTwipsX(g.left(), m_sub));
    } catch (const std::exception &) {
        // A settings store that keeps nothing loses the placement, never the window.
    }
}

} // namespace startup
