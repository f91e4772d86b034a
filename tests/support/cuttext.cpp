/*
 * Measures a shown window for the tests and returns each problem found as one readable line: text
 * cut by its widget's room, widgets sticking out of their parent or overlapping a sibling, a title
 * too wide for the window, focusable widgets outside it, texts not drawn in Roboto and controls
 * with no accessible name. cutTextReport, focusOutsideReport and fontInUseProblem settle the
 * window first, so that layouts are final. Walker does the cut-text check: walk descends the seen
 * widget tree, hands each widget to a handler chosen by its type, and the handler asks the style
 * for the rectangle the text is drawn in. The handler then passes text, font and room to text or
 * need, which append to report. Menus are windows of their own and are measured apart, at the size
 * they would open with.
 */
#include "cuttext.h"

#include "mainwindow/elidinglabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QtMath>

namespace {

// What a title bar takes beside its title: the window's icon and buttons.
const int titleBarButtons = 100;

// The widgets' own initStyleOption are protected; a pointer to the member,
// taken through a subclass, reaches them on any widget of the class.
struct ButtonAccess : QPushButton {
    // The member pointer is taken through the derived class, where the protected name is
    // reachable, and is applied to a plain base object; no object of an access type is ever
    // created.
    static void init(const QPushButton* b, QStyleOptionButton* o) { (b->*(&ButtonAccess::initStyleOption))(o); }
};
struct CheckBoxAccess : QCheckBox {
    static void init(const QCheckBox* b, QStyleOptionButton* o) { (b->*(&CheckBoxAccess::initStyleOption))(o); }
};
struct RadioAccess : QRadioButton {
    static void init(const QRadioButton* b, QStyleOptionButton* o) { (b->*(&RadioAccess::initStyleOption))(o); }
};
struct LineEditAccess : QLineEdit {
    static void init(const QLineEdit* e, QStyleOptionFrame* o) { (e->*(&LineEditAccess::initStyleOption))(o); }
};
struct ComboAccess : QComboBox {
    static void init(const QComboBox* c, QStyleOptionComboBox* o) { (c->*(&ComboAccess::initStyleOption))(o); }
};
struct GroupAccess : QGroupBox {
    static void init(const QGroupBox* g, QStyleOptionGroupBox* o) { (g->*(&GroupAccess::initStyleOption))(o); }
};
struct TabAccess : QTabBar {
    // The index picks the tab whose option is filled.
    static void init(const QTabBar* t, QStyleOptionTab* o, int i) { (t->*(&TabAccess::initStyleOption))(o, i); }
};
struct MenuAccess : QMenu {
    static void init(const QMenu* m, QStyleOptionMenuItem* o, const QAction* a)
    {
        (m->*(&MenuAccess::initStyleOption))(o, a);
    }
};
struct MenuBarAccess : QMenuBar {
    static void init(const QMenuBar* m, QStyleOptionMenuItem* o, const QAction* a)
    {
        (m->*(&MenuBarAccess::initStyleOption))(o, a);
    }
};
struct HeaderAccess : QHeaderView {
    static void init(const QHeaderView* h, QStyleOptionHeader* o) { (h->*(&HeaderAccess::initStyleOption))(o); }
};

// The text as drawn: "&File" shows "File", "&&" shows "&".
QString shownText(const QString& text)
{
    QString shown;
    // A lone trailing "&" is kept, since nothing follows it: "&Save && Exit&" shows "Save &
    // Exit&".
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// Names the program gave are used as they stand. An empty name, or one with Qt's own "qt_" prefix,
// becomes the class name, the text if one is given, and the nearest named ancestor: QLabel "Port"
// in settingsPage.
QString nameOf(const QWidget* widget, const QString& text = QString())
{
    QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
        name = QString::fromLatin1(widget->metaObject()->className());
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(text);
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
                name += QStringLiteral(" in ") + up->objectName();
                break;
            }
        }
    }
    return name;
}

QRect rectInWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The part of the widget that its parents leave on screen, in its own
// coordinates; empty when none of it can be seen.
QRect visiblePart(const QWidget* widget, const QWidget* window)
{
    QRect seen = rectInWindow(widget, window);
    // Each ancestor up to and including the window clips the rectangle; the loop stops at the
    // window, so the window's own parents never clip.
    for (const QWidget* up = widget->parentWidget(); up && up != window->parentWidget(); up = up->parentWidget()) {
        seen &= rectInWindow(up, window);
        if (up == window)
            break;
    }
    // Moved back into the widget's own coordinates, so handlers can intersect it with style
    // rectangles directly. Example: a 100 px child at x -30 in its parent keeps QRect(30, 0, 70,
    // h).
    return seen.translated(-widget->mapTo(window, QPoint(0, 0)));
}

bool isSeen(const QWidget* widget, const QWidget* window)
{
    // The window always counts as seen; any other widget needs to be visible to it and to keep
    // some visible part.
    return widget == window || (widget->isVisibleTo(window) && !visiblePart(widget, window).isEmpty());
}

// Children that another widget places and scrolls itself: the contents of a
// scroll area's viewport, the pages of a stack.
bool placedByScrolling(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return false;
    // True only for a direct child of a scroll area's viewport; such contents may lie beyond the
    // viewport on purpose, so walk does not ask sticksOut about them.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
        return area->viewport() == parent;
    return false;
}

// Collects the cut-text report for one window. text and need do the measuring, and the type
// handlers that walk calls supply their room.
class Walker {
public:
    Walker(QWidget* window, TypedText typedText)
        : m_window(window)
        , m_typedText(typedText)
    {
    }

    // One line per problem, in the order the walk meets them.
    QStringList report;

    // The text drawn into the room as QPainter::drawText draws it, clipped
    // to the room: whole when its advance fits the width and its ink (the
    // line box's accent room may be clipped) the height.
    void text(const QWidget* widget, const QString& text, const QFont& font, const QRect& styleRoom,
              const QRect& visible, Qt::Alignment align = Qt::AlignVCenter, bool widthCounts = true)
    {
        if (text.isEmpty())
            return;
        // Only the part of the room left on screen counts, so a label half hidden by its parent is
        // cut.
        const QRect room = styleRoom & visible;
        const QFontMetrics metrics(font);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // In fractions of a pixel: a text 143.06 px wide is elided in 143.
        int width = 0;
        for (const QString& line : lines)
            width = qMax(width, qCeil(QFontMetricsF(font).horizontalAdvance(line)));
        // Three lines with height 17 and line spacing 18 give a box of 17 + 2 × 18 = 53 px.
        const int boxHeight = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
        // Centred by default: a room 20 high and a box 17 high give boxTop 1.5.
        qreal boxTop = (room.height() - boxHeight) / 2.0;
        if (align & Qt::AlignTop)
            boxTop = 0;
        else if (align & Qt::AlignBottom)
            boxTop = room.height() - boxHeight;
        // tightBoundingRect is relative to the baseline, so its top is negative and lifts inkTop
        // above boxTop + ascent; only glyph ink is checked, not the line box.
        const qreal inkTop = boxTop + metrics.ascent() + metrics.tightBoundingRect(lines.first()).top();
        const qreal inkBottom = boxTop + (lines.size() - 1) * metrics.lineSpacing() + metrics.ascent()
            + metrics.tightBoundingRect(lines.last()).bottom() + 1;
        // Half a pixel of slack at each edge absorbs the fractional box top of centred text.
        const bool inkFits = inkTop >= -0.5 && inkBottom <= room.height() + 0.5;
        const QSize needed(width, qCeil(inkBottom - inkTop));
        // widthCounts false checks the height alone, for text that scrolls or is elided on
        // purpose.
        if ((width <= room.width() || !widthCounts) && inkFits)
            return;
        reportCut(widget, text, needed, room.size());
    }

    void reportCut(const QWidget* widget, const QString& text, const QSize& needed, const QSize& room)
    {
        // An empty intersection or an over-adjusted room can have zero or negative size; it is
        // printed as 0.
        report << QStringLiteral("%1: \"%2\" needs %3 x %4 px, has %5 x %6")
                      .arg(nameOf(widget, text), text)
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(qMax(0, room.width()))
                      .arg(qMax(0, room.height()));
    }

    void need(const QWidget* widget, const QString& text, const QSize& needed, const QRect& room)
    {
        // For sizes measured by the caller (wrapped or rich text, menu items, group titles);
        // unlike text there is no half-pixel slack.
        if (needed.width() > room.width() || needed.height() > room.height())
            reportCut(widget, text, needed, room.size());
    }

    void walk(QWidget* widget)
    {
        // A widget that cannot be seen is skipped together with its whole subtree.
        if (!isSeen(widget, m_window))
            return;
        const QRect visible = visiblePart(widget, m_window);
        // The order of the casts matters: QHeaderView is itself a QAbstractItemView, so it must be
        // tested first. Check boxes and radio buttons are no QPushButton and get their own
        // contents sub-element.
        if (auto* button = qobject_cast<QPushButton*>(widget))
            pushButton(button, visible);
        else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            CheckBoxAccess::init(box, &option);
            checkable(box, option, QStyle::SE_CheckBoxContents, visible);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            RadioAccess::init(radio, &option);
            checkable(radio, option, QStyle::SE_RadioButtonContents, visible);
        }
        else if (auto* label = qobject_cast<QLabel*>(widget))
            this->label(label, visible);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            lineEdit(edit, visible);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            comboBox(combo, visible);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            groupBox(group, visible);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            tabBar(tabs, visible);
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            menuBar(bar, visible);
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            headerView(header, visible);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            itemView(view);

        // The window itself, other windows and scrolled contents have no parent rectangle they
        // must keep within.
        if (widget != m_window && !widget->isWindow() && !placedByScrolling(widget))
            sticksOut(widget);
        const QList<QWidget*> children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Overlaps are checked among the direct children of each widget, level by level, as the
        // recursion descends.
        overlaps(widget, children);
        for (QWidget* child : children) {
            // Child windows (dialogs, menus) are left to their own reports.
            if (!child->isWindow())
                walk(child);
        }
    }

    void pushButton(QPushButton* button, const QRect& visible)
    {
        QStyleOptionButton option;
        ButtonAccess::init(button, &option);
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The icon and a 4 px gap come off the left of the room before the text is measured.
        if (!option.icon.isNull())
            room.setLeft(room.left() + option.iconSize.width() + 4);
        text(button, shownText(button->text()), button->font(), room, visible);
    }

    void checkable(QAbstractButton* button, const QStyleOptionButton& option, QStyle::SubElement contents,
                   const QRect& visible)
    {
        QRect room = button->style()->subElementRect(contents, &option, button);
        if (!option.icon.isNull())
            room.setLeft(room.left() + option.iconSize.width() + 4);
        text(button, shownText(button->text()), button->font(), room, visible);
    }

    void label(QLabel* label, const QRect& visible)
    {
        // A label showing a pixmap draws no text.
        if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
            return;
        // Drawn elided, the whole text in its tooltip.
        if (auto* eliding = qobject_cast<ElidingLabel*>(label); eliding && eliding->isElided())
            return;
        const QFontMetrics metrics(label->font());
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        int indent = label->indent();
        // A negative indent on a framed label means half the width of "x", as QLabel draws it.
        if (indent < 0 && label->frameWidth() > 0)
            indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        // The indent only narrows the sides the text is aligned to: AlignLeft | AlignVCenter moves
        // only the left edge.
        if (indent > 0) {
            const Qt::Alignment align = label->alignment();
            if (align & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            if (align & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (align & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (align & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        room &= visible;

        // AutoText counts as rich only when Qt::mightBeRichText guesses so, matching what the
        // label renders.
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            // Wrapping sets the width so that height grows; unwrapped, idealWidth is the width of
            // the longest line.
            if (label->wordWrap())
                document.setTextWidth(room.width());
            const QSize needed(qCeil(document.idealWidth()), qCeil(document.size().height()));
            need(label, document.toPlainText(), needed, room);
            return;
        }
        // Mnemonics are stripped only for a label with a buddy, the case in which QLabel shows
        // them as underlines.
        const QString shown = label->buddy() ? shownText(label->text()) : label->text();
        if (label->wordWrap()) {
            // The very tall rectangle lets only the width constrain, so the bounds give the height
            // the wrapped text takes.
            const QRect bounds =
                metrics.boundingRect(QRect(0, 0, room.width(), 100000), int(label->alignment()) | Qt::TextWordWrap, shown);
            need(label, shown, bounds.size(), room);
            return;
        }
        text(label, shown, label->font(), room, visible, label->alignment());
    }

    // An empty field shows its placeholder, a filled one the value the
    // program put there; the text a user typed (the field is modified) may
    // be longer than any field and scrolls, so its width counts only when
    // asked for. It does not scroll up and down: its height always counts.
    void lineEdit(QLineEdit* edit, const QRect& visible)
    {
        QStyleOptionFrame option;
        LineEditAccess::init(edit, &option);
        QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        // The program's own text margins come off before QLineEdit's fixed 2 px and 1 px.
        room = room.marginsRemoved(edit->textMargins());
        // QLineEdit keeps 2 px beside its text and 1 px above and below.
        room.adjust(2, 1, -2, -1);
        // The buttons inside the field (its clear button) take their room
        // and the margin beside them from the text.
        for (const QToolButton* button : edit->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!button->isVisibleTo(edit))
                continue;
            // A button on the right half narrows the right edge by its distance to the field's
            // end: in a field 200 wide, a button at x 176 takes 24 px.
            if (button->geometry().center().x() > edit->width() / 2)
                room.setRight(room.right() - (edit->width() - button->x()));
            else
                room.setLeft(room.left() + button->geometry().right() + 1);
        }
        if (edit->text().isEmpty())
            text(edit, edit->placeholderText(), edit->font(), room, visible);
        else
            text(edit, edit->displayText(), edit->font(), room, visible, Qt::AlignVCenter,
                 m_typedText == TypedText::Measure || edit->isReadOnly() || !edit->isModified());
    }

    void comboBox(QComboBox* combo, const QRect& visible)
    {
        if (combo->isEditable())
            return; // its line edit is walked as a child
        QStyleOptionComboBox option;
        ComboAccess::init(combo, &option);
        QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Items are measured in the field's room even while another is current, since each may be
        // shown there.
        room.adjust(1, 0, -1, 0); // the label is drawn one pixel inside the field
        // Every item may become the current one.
        for (int i = 0; i < combo->count(); ++i) {
            QRect itemRoom = room;
            // Item icons are drawn at the combo's iconSize, plus a 4 px gap.
            if (!combo->itemIcon(i).isNull())
                itemRoom.setLeft(itemRoom.left() + combo->iconSize().width() + 4);
            text(combo, combo->itemText(i), combo->font(), itemRoom, visible);
        }
    }

    void groupBox(QGroupBox* group, const QRect& visible)
    {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        GroupAccess::init(group, &option);
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const QString shown = shownText(group->title());
        // The title may run from the label's left to the group's right edge, not just within the
        // label rectangle; its height stays the label's.
        need(group, shown, QSize(QFontMetrics(group->font()).horizontalAdvance(shown), label.height()),
             QRect(label.left(), label.top(), group->width() - label.left(), label.height()) & visible);
    }

    void tabBar(QTabBar* tabs, const QRect& visible)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            // Hidden tabs have no rectangle and draw nothing.
            if (!tabs->isTabVisible(i))
                continue;
            QStyleOptionTab option;
            TabAccess::init(tabs, &option, i);
            const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
            text(tabs, shownText(tabs->tabText(i)), tabs->font(), room, visible);
        }
    }

    // A menu sizes its items by what its style asks for each text; an item
    // is cut when its rectangle is narrower than that.
    void menuItems(QWidget* owner, const QList<QAction*>& actions, bool bar, const QRect& visible)
    {
        for (QAction* action : actions) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            // bar must match owner's type, since the casts are static and unchecked.
            const QRect rect = bar ? static_cast<QMenuBar*>(owner)->actionGeometry(action)
                                   : static_cast<QMenu*>(owner)->actionGeometry(action);
            // An empty rectangle means the item is not laid out in the bar's visible part.
            if (rect.isEmpty())
                continue; // in the menu bar's extension
            QStyleOptionMenuItem option;
            if (bar)
                MenuBarAccess::init(static_cast<QMenuBar*>(owner), &option, action);
            else
                MenuAccess::init(static_cast<QMenu*>(owner), &option, action);
            // A menu bar's option leaves the font out; both draw in this one.
            option.font = action->font().resolve(owner->font());
            const QFontMetrics metrics(option.font);
            // Text after a tab is the shortcut column, which the style sizes separately.
            const QString shown = shownText(action->text().section(QLatin1Char('\t'), 0, 0));
            const QSize textSize(metrics.horizontalAdvance(shown), metrics.height());
            // The style adds its check, icon and margin room to the text size; the item is cut
            // when its rectangle is narrower than that total.
            const QSize asked = owner->style()->sizeFromContents(
                bar ? QStyle::CT_MenuBarItem : QStyle::CT_MenuItem, &option, textSize, owner);
            need(owner, shown, QSize(asked.width(), textSize.height()), rect & visible);
        }
    }

    void menuBar(QMenuBar* bar, const QRect& visible)
    {
        menuItems(bar, bar->actions(), true, visible);
        for (QAction* action : bar->actions()) {
            // Each drop-down of the bar is measured as if opened, since it is a window walk never
            // reaches.
            if (action->menu())
                menu(action->menu());
        }
    }

    // A menu is a window of its own that is seldom open: it is measured as
    // it would open.
    void menu(QMenu* menu)
    {
        // Polishing applies the style and font before sizeHint is read, as they are on opening.
        menu->ensurePolished();
        menuItems(menu, menu->actions(), false, QRect(QPoint(0, 0), menu->sizeHint()));
        for (QAction* action : menu->actions()) {
            // Hidden submenus cannot be opened and are skipped.
            if (action->menu() && action->isVisible())
                this->menu(action->menu());
        }
    }

    void headerView(QHeaderView* header, const QRect& visible)
    {
        QAbstractItemModel* model = header->model();
        if (!model)
            return;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            // Positions are in viewport coordinates, so scrolled-away sections get rooms outside
            // the visible part.
            const int position = header->sectionViewportPosition(section);
            const int size = header->sectionSize(section);
            QStyleOptionHeader option;
            // init fills the option for the whole header, so the rectangle, section, text and sort
            // indicator are set afresh for each section.
            HeaderAccess::init(header, &option);
            option.rect = header->orientation() == Qt::Horizontal ? QRect(position, 0, size, header->height())
                                                                  : QRect(0, position, header->width(), size);
            option.section = section;
            option.text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
            option.sortIndicator = QStyleOptionHeader::None;
            // The indicator is set so that the style takes its room from the label rectangle.
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                          : QStyleOptionHeader::SortUp;
            const QVariant sectionFont = model->headerData(section, header->orientation(), Qt::FontRole);
            // A header paints on its viewport, in the viewport's font.
            const QFont font =
                sectionFont.canConvert<QFont>() ? sectionFont.value<QFont>() : header->viewport()->font();
            const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            text(header, option.text, font, room, visible);
        }
    }

    void itemView(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        // Lists go to listItems; item views other than lists and tables are not measured.
        if (auto* list = qobject_cast<QListView*>(view)) {
            listItems(list);
            return;
        }
        if (!qobject_cast<QTableView*>(view))
            return;
        const QRect viewport = view->viewport()->rect();
        // Items are drawn inside the focus frame's horizontal margin plus one pixel on each side.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QRect cell = view->visualRect(index);
                // A row that is partly scrolled out of view is whole when scrolled to.
                if (!cell.intersects(viewport) || cell.top() < viewport.top() || cell.bottom() > viewport.bottom())
                    continue;
                const QVariant itemFont = index.data(Qt::FontRole);
                const QFont font = itemFont.canConvert<QFont>() ? itemFont.value<QFont>() : view->font();
                text(view->viewport(), index.data(Qt::DisplayRole).toString(), font,
                     cell.adjusted(margin, 0, -margin, 0), viewport);
            }
        }
    }

    // The items of a list that are wholly in view from top to bottom: each
    // text whole in the part of the list that shows it (an item behind the
    // horizontal scroll bar is cut where the viewport ends), or elided by the
    // list with the whole text as the item's tooltip; and no two entries
    // that show the same text.
    void listItems(QListView* list)
    {
        QAbstractItemModel* model = list->model();
        const QRect viewport = list->viewport()->rect();
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // Maps each text as shown to the entry that showed it first, to catch two entries elided
        // to the same text.
        QMap<QString, QString> entryShowing;
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            if (list->isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, list->modelColumn(), list->rootIndex());
            const QRect cell = list->visualRect(index);
            // Only rows wholly inside the viewport from top to bottom are checked.
            if (cell.top() < viewport.top() || cell.bottom() > viewport.bottom() || !cell.intersects(viewport))
                continue;
            const QString entry = index.data(Qt::DisplayRole).toString();
            if (entry.isEmpty())
                continue;
            const QVariant itemFont = index.data(Qt::FontRole);
            const QFont font = itemFont.canConvert<QFont>() ? itemFont.value<QFont>() : list->font();
            const QRect room = cell.adjusted(margin, 0, -margin, 0);
            if (list->wordWrap()) {
                const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 100000),
                                                                     Qt::AlignLeft | Qt::TextWordWrap, entry);
                need(list, entry, bounds.size(), room & viewport);
                continue;
            }
            QString shown = entry;
            // Elision is predicted only for items whose room lies wholly in the viewport
            // horizontally; others are measured against the viewport edge.
            const bool wholeInView = room.left() >= viewport.left() && room.right() <= viewport.right();
            if (list->textElideMode() != Qt::ElideNone && wholeInView)
                shown = QFontMetrics(font).elidedText(entry, list->textElideMode(), room.width());
            if (shown == entry) {
                text(list, entry, font, room, viewport);
            } else {
                // An elided item is measured for height alone; its width is covered by the tooltip
                // check.
                text(list, entry, font, room, viewport, Qt::AlignVCenter, false);
                // The tooltip is asked at the cell's centre and must hold the full entry.
                if (toolTipAt(list, cell.center()) != entry)
                    report << QStringLiteral("%1: \"%2\" shows as \"%3\", and its tooltip does not show it whole")
                                  .arg(nameOf(list), entry, shown);
            }
            const auto other = entryShowing.constFind(shown);
            if (other != entryShowing.constEnd() && other.value() != entry)
                report << QStringLiteral("%1: \"%2\" and \"%3\" both show as \"%4\"")
                              .arg(nameOf(list), other.value(), entry, shown);
            // A later entry with the same shown text replaces the stored one, so each clash is
            // reported against the entry met just before it.
            entryShowing.insert(shown, entry);
        }
    }

    // The tooltip that the list shows when the mouse rests at pos.
    static QString toolTipAt(QAbstractItemView* view, const QPoint& pos)
    {
        // A synthetic help event makes the view show its tooltip as if the mouse rested there; the
        // tooltip is read and hidden at once, so it leaves no trace for the next check.
        QHelpEvent event(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view->viewport(), &event);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    }

    // The window manager draws the title beside the title bar's icon and
    // buttons, in a font of its own that is seldom larger than the
    // window's: the title counts as whole when it fits the window's width
    // less 100 px in the window's font.
    void windowTitle(QWidget* window)
    {
        const Qt::WindowFlags flags = window->windowFlags();
        // A frameless window, or a customised one without WindowTitleHint, has no title bar to
        // measure.
        const bool noTitleBar = (flags & Qt::FramelessWindowHint)
            || ((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowTitleHint));
        if (!window->isWindow() || noTitleBar)
            return;
        const QString title = window->windowTitle();
        // A title 243.2 px wide needs 244 + 100 = 344 px; a window 320 px wide is reported.
        const int needed = qCeil(QFontMetricsF(window->font()).horizontalAdvance(title)) + titleBarButtons;
        if (needed > window->width())
            report << QStringLiteral("title \"%1\" needs a window %2 px wide, has %3")
                          .arg(title)
                          .arg(needed)
                          .arg(window->width());
    }

    void sticksOut(QWidget* widget)
    {
        // Both rectangles are in the parent's coordinates: a child at (190, 0) of width 20 in a
        // parent 200 wide has right() 209 against 199, giving "right 10 px".
        const QRect inner = widget->parentWidget()->rect();
        const QRect rect = widget->geometry();
        if (inner.contains(rect))
            return;
        QStringList edges;
        if (rect.left() < inner.left())
            edges << QStringLiteral("left %1 px").arg(inner.left() - rect.left());
        if (rect.top() < inner.top())
            edges << QStringLiteral("top %1 px").arg(inner.top() - rect.top());
        if (rect.right() > inner.right())
            edges << QStringLiteral("right %1 px").arg(rect.right() - inner.right());
        if (rect.bottom() > inner.bottom())
            edges << QStringLiteral("bottom %1 px").arg(rect.bottom() - inner.bottom());
        report << QStringLiteral("%1: sticks out of %2 (%3)")
                      .arg(nameOf(widget, textOf(widget)), nameOf(widget->parentWidget()),
                           edges.join(QStringLiteral(", ")));
    }

    void overlaps(const QWidget* parent, const QList<QWidget*>& children)
    {
        // These parents place their own parts and show one page at a time, so overlapping children
        // are normal there.
        if (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QStackedWidget*>(parent))
            return; // they place their own parts, and show one page at a time
        QList<QWidget*> seen;
        for (QWidget* child : children) {
            // Hidden, zero-sized and out-of-view children cannot overlap anything that is seen.
            if (!child->isWindow() && isSeen(child, m_window) && !child->size().isEmpty())
                seen << child;
        }
        for (int i = 0; i < seen.size(); ++i) {
            // Each pair is compared once, i before j, so an overlap is reported a single time.
            for (int j = i + 1; j < seen.size(); ++j) {
                const QRect overlap = seen[i]->geometry() & seen[j]->geometry();
                if (overlap.isEmpty())
                    continue;
                report << QStringLiteral("%1 and %2 overlap by %3 x %4 px")
                              .arg(nameOf(seen[i], textOf(seen[i])), nameOf(seen[j], textOf(seen[j])))
                              .arg(overlap.width())
                              .arg(overlap.height());
            }
        }
    }

    static QString textOf(const QWidget* widget)
    {
        // Buttons and labels are the only widgets whose text goes into names and the font check.
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            return shownText(button->text());
        if (auto* label = qobject_cast<const QLabel*>(widget))
            return label->text();
        return QString();
    }

private:
    QWidget* m_window;
    TypedText m_typedText;
};

void settle(QWidget* window)
{
    // A widget that was never shown has no final geometry to measure.
    if (!window->isVisible())
        window->show();
    // Layouts settle through posted events, and a label that wraps needs a
    // second pass once its width is known.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

QStringList cutTextReport(QWidget* window, TypedText typedText)
{
    settle(window);
    Walker walker(window, typedText);
    // The title goes first, then the widget tree, then the loose menus.
    walker.windowTitle(window);
    walker.walk(window);
    // The window's own menus that no menu bar holds (a context menu, say).
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        // A menu whose action sits in a menu bar or in another menu is measured through it; only
        // menus with no such widget are measured here.
        if (!menu->menuAction()->associatedWidgets().isEmpty())
            continue;
        walker.menu(menu);
    }
    return walker.report;
}

QStringList focusOutsideReport(QWidget* window)
{
    settle(window);
    QStringList report;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Only widgets that Tab can reach, enabled and visible in the window, are checked; those
        // with no visible part are reported.
        if (widget->isWindow() || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabledTo(window)
            || !widget->isVisibleTo(window))
            continue;
        if (visiblePart(widget, window).isEmpty())
            report << QStringLiteral("%1 takes the focus at %2,%3, outside the %4 x %5 window")
                          .arg(nameOf(widget, Walker::textOf(widget)))
                          .arg(widget->mapTo(window, QPoint(0, 0)).x())
                          .arg(widget->mapTo(window, QPoint(0, 0)).y())
                          .arg(window->width())
                          .arg(window->height());
    }
    return report;
}

QString fontInUseProblem(QWidget* window)
{
    settle(window);
    // Without Roboto every text would fall back to another font, so the check stops with the
    // single line naming the family used.
    if (!QFontDatabase().families().contains(QStringLiteral("Roboto")))
        return QStringLiteral("Roboto is not installed (Debian: apt-get install fonts-roboto-unhinted); "
                              "the texts are drawn in %1")
            .arg(QFontInfo(window->font()).family());
    QStringList others;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window comes first so that its own text, if any, is checked too.
    widgets.prepend(window);
    for (QWidget* widget : qAsConst(widgets)) {
        // Only seen widgets that show button or label text are checked; the family is the one
        // QFontInfo resolves, not the one requested.
        if (!isSeen(widget, window) || Walker::textOf(widget).isEmpty())
            continue;
        const QString family = QFontInfo(widget->font()).family();
        if (family != QLatin1String("Roboto"))
            others << QStringLiteral("%1 in %2").arg(nameOf(widget, Walker::textOf(widget)), family);
    }
    return others.isEmpty() ? QString() : QStringLiteral("not drawn in Roboto: ") + others.join(QStringLiteral("; "));
}

namespace {

// What a screen reader, and the focus, cannot tell apart without a name:
// a control whose text (if any) is its own is named by it.
bool isControl(const QWidget* widget)
{
    // Scroll bars are sliders and headers are item views, but neither is counted as a control
    // needing a name.
    if (qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QHeaderView*>(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// The parts of Qt's own composite widgets (a combo box's line edit, a line
// edit's clear button, a table's corner button, a tab bar's arrows, the menu
// bar's extension) are named through the widget they belong to.
bool isPartOfAComposite(const QWidget* widget, const QWidget* window)
{
    // Any composite ancestor below the window marks a part; Qt's own object-name prefixes catch
    // the parts that sit directly in it.
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up)
            || qobject_cast<const QLineEdit*>(up) || qobject_cast<const QAbstractItemView*>(up)
            || qobject_cast<const QTabBar*>(up) || qobject_cast<const QMenuBar*>(up))
            return true;
    }
    return widget->objectName().startsWith(QLatin1String("qt_"))
        || widget->objectName().startsWith(QLatin1String("_q_"));
}

bool hasBuddy(const QWidget* widget, const QWidget* window)
{
    // A buddy label only names a widget when its text is not blank.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == widget && !label->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QStringList unnamedControlReport(QWidget* window)
{
    QStringList report;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || !isControl(widget) || !widget->isVisibleTo(window)
            || isPartOfAComposite(widget, window))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // A button text made only of "&" and spaces, as in "&", counts as no name.
        const bool named = !widget->accessibleName().trimmed().isEmpty()
            || (button && !QString(button->text()).remove(QLatin1Char('&')).trimmed().isEmpty())
            || hasBuddy(widget, window);
        if (!named)
            report << QStringLiteral("%1 has no accessible name").arg(nameOf(widget, Walker::textOf(widget)));
    }
    return report;
}
