/*
 * Finds texts that a laid-out widget tree cannot show whole, and problems of grids, for GUI tests.
 * clippedTexts runs a single-use Checker that walks the visible widgets from a root, checking each
 * one's place in its parent, whether later siblings cover it and, by widget kind, whether its text
 * fits the room the style gives it. Each finding becomes a ClipFault of a readable widget name and
 * a reason. columnsOutOfView and lowContrastCells check one grid on their own, and describe turns
 * any list of findings into one message.
 */
#include "support/gui/ClipCheck.h"

#include <QAbstractSpinBox>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace corvela::test {

namespace {

QString shortText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Long texts are cut to 39 characters plus an ellipsis, 40 in all, so each finding stays a
    // short line.
    return text.size() > 40 ? text.left(39) + QChar(0x2026) : text;
}

QString nameOf(const QWidget* w, const QString& text = {})
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" '%1'").arg(w->objectName());
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(shortText(text));
    // The first ancestor with a name of its own locates the widget; names starting with qt_ belong
    // to Qt's internal widgets and are passed over.
    for (const QWidget* p = w->parentWidget(); p && name.size() < 200; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name += QStringLiteral(" in '%1'").arg(p->objectName());
            break;
        }
    return name;
}

// Widgets of a pixel or less are focus sinks and the like: nothing to read in them.
bool tiny(const QWidget* w)
{
    return w->width() <= 1 || w->height() <= 1;
}

// The width a text needs in one line, each line of a multi-line text measured alone.
int textWidth(const QFontMetrics& fm, const QString& text)
{
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.size(Qt::TextShowMnemonic, line).width());
    return width;
}

int textHeight(const QFontMetrics& fm, const QString& text)
{
    // Every line takes one font height, so "a\nb" needs two.
    return fm.height() * int(text.count(QLatin1Char('\n')) + 1);
}

class Checker
{
public:
    QList<ClipFault> faults;

    void visit(const QWidget* w, const QWidget* root)
    {
        // A hidden widget hides its whole subtree. The root is not checked against its parent, and
        // tiny widgets skip the text checks while their children are still visited.
        if (!w->isVisible())
            return;
        if (w != root)
            checkPlace(w);
        if (!tiny(w))
            checkTexts(w);

        // Child windows are left out, as they are not laid out inside this widget.
        QList<const QWidget*> children;
        for (const QObject* o : w->children())
            if (const auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow() && c->isVisible())
                children << c;
        // children() is in stacking order, so each later sibling is drawn above this one. A child
        // lying entirely inside a later sibling is covered, and neither it nor its subtree is
        // checked; a partial overlap is reported once per covering sibling, and only when both
        // widgets show text.
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QRect place = children.at(i)->geometry();
            bool hidden = false;
            for (qsizetype j = i + 1; j < children.size() && !hidden; ++j) {
                const QWidget* above = children.at(j);
                if (tiny(above) || !above->geometry().intersects(place))
                    continue;
                if (above->geometry().contains(place))
                    hidden = true;
                else if (readable(children.at(i)) && readable(above))
                    add(children.at(i), QStringLiteral("partly under %1").arg(nameOf(above)));
            }
            if (!hidden)
                visit(children.at(i), root);
        }
    }

private:
    void add(const QWidget* w, const QString& reason, const QString& text = {})
    {
        faults.append({nameOf(w, text), reason});
    }

    static bool readable(const QWidget* w)
    {
        // Widgets whose text or content a user reads; only overlaps between two of these are
        // reported.
        return !tiny(w) && (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                            qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
                            qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w));
    }

    // Contents of a scroll area move inside its viewport; everything else stays inside its parent.
    void checkPlace(const QWidget* w)
    {
        const QWidget* parent = w->parentWidget();
        if (!parent || w->isWindow() || tiny(w))
            return;
        // The parent is exempt only when the grandparent is a scroll area and the parent is its
        // viewport.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent)
            return;
        // Both rectangles are in the parent's coordinates, since geometry is relative to the
        // parent and rect() starts at 0,0.
        if (!parent->rect().contains(w->geometry()))
            add(w, QStringLiteral("lies outside its parent %1 (%2,%3 %4x%5 in %6x%7)")
                       .arg(nameOf(parent))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(parent->width())
                       .arg(parent->height()));
    }

    void need(const QWidget* w, const QString& text, QSize needed, QSize room)
    {
        // Either dimension alone exceeding its room is enough: text of 120x20 in room of 100x30
        // fails on width.
        if (needed.width() > room.width() || needed.height() > room.height())
            add(w,
                QStringLiteral("text needs %1x%2, has %3x%4")
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height()),
                text);
    }

    void checkTexts(const QWidget* w)
    {
        // Only the first matching kind is checked for each widget; other kinds, and list views in
        // icon mode, get no text check.
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return checkLabel(label);
        if (const auto* box = qobject_cast<const QCheckBox*>(w))
            return checkButton(box, QStyle::SE_CheckBoxContents);
        if (const auto* radio = qobject_cast<const QRadioButton*>(w))
            return checkButton(radio, QStyle::SE_RadioButtonContents);
        if (const auto* push = qobject_cast<const QPushButton*>(w))
            return checkButton(push, QStyle::SE_PushButtonContents);
        if (const auto* tool = qobject_cast<const QToolButton*>(w))
            return checkToolButton(tool);
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            return checkGroupTitle(group);
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            return checkLineEdit(edit);
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            return checkCombo(combo);
        if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            return checkTabs(tabs);
        if (const auto* header = qobject_cast<const QHeaderView*>(w))
            return checkHeader(header);
        if (const auto* table = qobject_cast<const QTableView*>(w))
            return checkColumns(table, table->horizontalHeader());
        if (const auto* tree = qobject_cast<const QTreeView*>(w))
            return checkColumns(tree, tree->header());
        if (const auto* list = qobject_cast<const QListView*>(w);
            list && list->viewMode() == QListView::ListMode)
            return checkListItems(list);
    }

    // A list's items read whole without scrolling sideways.
    void checkListItems(const QListView* list)
    {
        const QAbstractItemModel* model = list->model();
        if (!model)
            return;
        const int room = list->viewport()->width();
        // At most the first 500 rows are measured, which keeps long lists quick; hidden rows are
        // skipped.
        for (int row = 0; row < std::min(model->rowCount(), 500); ++row) {
            const QModelIndex index = model->index(row, list->modelColumn());
            if (list->isRowHidden(row))
                continue;
            // The view's own size hint for the item, as its delegate lays it out, is compared with
            // the viewport width.
            const int needed = static_cast<const QAbstractItemView*>(list)->sizeHintForIndex(index).width();
            if (needed > room)
                add(list,
                    QStringLiteral("item %1 needs %2 px, the list shows %3").arg(row).arg(needed).arg(room),
                    index.data().toString());
        }
    }

    void checkLabel(const QLabel* label)
    {
        if (label->text().isEmpty())
            return;
        // A wrapping label fits when the height it needs at its current width is no more than its
        // height; other labels compare their size hint with their size in both directions.
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (height > label->height())
                add(label,
                    QStringLiteral("wrapped text needs height %1, has %2").arg(height).arg(label->height()),
                    label->text());
            return;
        }
        need(label, label->text(), label->sizeHint(), label->size());
    }

    void checkButton(const QAbstractButton* button, QStyle::SubElement contents)
    {
        if (button->text().isEmpty())
            return;
        // The option is filled as the button would fill it to paint itself, so the style returns
        // the contents rectangle the text really gets.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QFontMetrics fm = button->fontMetrics();
        QSize needed(textWidth(fm, button->text()), textHeight(fm, button->text()));
        // An icon adds its width and four pixels of spacing: a 16-pixel icon adds 20.
        if (!button->icon().isNull())
            needed.rwidth() += button->iconSize().width() + 4;
        need(button, button->text(), needed, room.size());
    }

    void checkToolButton(const QToolButton* button)
    {
        // Icon-only buttons show no text, and follow-style buttons with an icon leave the choice
        // to the style, so neither is measured.
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (button->toolButtonStyle() == Qt::ToolButtonFollowStyle && !button->icon().isNull()))
            return;
        const QFontMetrics fm = button->fontMetrics();
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // The room is the button less its frame on each side: a frame of 2 leaves 76x20 of an
        // 80x24 button.
        need(button, button->text(), {textWidth(fm, button->text()), textHeight(fm, button->text())},
             button->rect().adjusted(frame, frame, -frame, -frame).size());
    }

    void checkGroupTitle(const QGroupBox* group)
    {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        // Sub-controls and flatness are set as the box has them, so the style places the title
        // label where the box draws it.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The title fits only when the label rectangle lies wholly inside the box.
        if (!group->rect().contains(label))
            add(group,
                QStringLiteral("title needs %1 px from %2, box is %3 wide")
                    .arg(label.width())
                    .arg(label.x())
                    .arg(group->width()),
                group->title());
    }

    void checkLineEdit(const QLineEdit* edit)
    {
        // Edits that do not show their text plainly, and the edits inside spin boxes and combo
        // boxes, are not checked here.
        if (edit->echoMode() != QLineEdit::Normal || qobject_cast<const QAbstractSpinBox*>(edit->parent()) ||
            qobject_cast<const QComboBox*>(edit->parent()))
            return;
        // An empty edit shows its placeholder instead, so that is what gets measured.
        const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        room = room.marginsRemoved(edit->textMargins());
        // QLineEdit keeps two pixels either side of its text and one above and below.
        room.adjust(2, 1, -2, -1);
        const QFontMetrics fm = edit->fontMetrics();
        // A single line is measured, since a line edit shows only one.
        need(edit, text, {fm.horizontalAdvance(text), fm.height()}, room.size());
    }

    void checkCombo(const QComboBox* combo)
    {
        const QString text = combo->currentText();
        // Editable combos are left out of this check.
        if (text.isEmpty() || combo->isEditable())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = text;
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        option.frame = combo->hasFrame();
        QRect room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics fm = combo->fontMetrics();
        // Two extra pixels of width, and the icon's width plus four when the current item has one.
        QSize needed(fm.horizontalAdvance(text) + 2, fm.height());
        if (!option.currentIcon.isNull())
            needed.rwidth() += option.iconSize.width() + 4;
        need(combo, text, needed, room.size());
    }

    void checkTabs(const QTabBar* tabs)
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->rect().contains(tabs->tabRect(i)))
                add(tabs, QStringLiteral("tab %1 lies outside the tab bar").arg(i), tabs->tabText(i));
    }

    void checkHeader(const QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        if (!model)
            return;
        const Qt::Orientation orientation = header->orientation();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            // Hidden and zero-size sections show nothing and are skipped.
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            const QString text = model->headerData(section, orientation, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QFont font = header->font();
            // A font the model gives for the section replaces the header's own.
            if (const QVariant role = model->headerData(section, orientation, Qt::FontRole);
                role.userType() == QMetaType::QFont)
                font = role.value<QFont>();
            const QFontMetrics fm(font);
            // The text takes a margin on each side, and the sorted section also the indicator: 60
            // pixels of text with a margin of 4 need 68, plus 16 + 4 for a 16-pixel mark.
            QSize needed(textWidth(fm, text) + 2 * margin, textHeight(fm, text));
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                needed.rwidth() += mark + margin;
            // A horizontal header's sections are as wide as their size and as tall as the header;
            // a vertical header's the reverse.
            const QSize room = orientation == Qt::Horizontal
                                   ? QSize(header->sectionSize(section), header->height())
                                   : QSize(header->width(), header->sectionSize(section));
            if (needed.width() > room.width() || needed.height() > room.height())
                add(header,
                    QStringLiteral("section %1 needs %2x%3, has %4x%5")
                        .arg(section)
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(room.width())
                        .arg(room.height()),
                    text);
        }
    }

    // The cells the grid shows now, measured by its own delegate, against their columns.
    void checkColumns(const QAbstractItemView* view, const QHeaderView* header)
    {
        const QAbstractItemModel* model = view->model();
        // An empty model leaves no cells to measure.
        if (!model || model->rowCount() == 0)
            return;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
                continue;
            const int needed = view->sizeHintForColumn(column);
            const int width = header->sectionSize(column);
            if (needed > width)
                add(view,
                    QStringLiteral("column %1 needs %2 px for its cells, has %3")
                        .arg(column)
                        .arg(needed)
                        .arg(width),
                    model->headerData(column, Qt::Horizontal).toString());
        }
    }
};

} // namespace

QList<ClipFault> clippedTexts(const QWidget* root)
{
    Checker checker;
    // The root is both the start of the walk and the one widget spared the place check.
    checker.visit(root, root);
    return checker.faults;
}

QList<ClipFault> columnsOutOfView(const QAbstractItemView* view)
{
    QList<ClipFault> faults;
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    // Only tables and trees have a column header to check; any other view gives no findings.
    if (!header)
        return faults;
    const int room = view->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // sectionPosition ignores scrolling, so a column reached only by scrolling sideways still
        // counts: sections of 100 and 150 at 0 and 100 in a 200-pixel viewport put column 1's end
        // at 250.
        const int right = header->sectionPosition(column) + header->sectionSize(column);
        if (right > room)
            faults.append({nameOf(view, view->model()->headerData(column, Qt::Horizontal).toString()),
                           QStringLiteral("column %1 ends at %2, the grid shows %3 px")
                               .arg(column)
                               .arg(right)
                               .arg(room)});
    }
    return faults;
}

namespace {

double luminance(const QColor& colour)
{
    // Each sRGB channel is made linear, then weighted, so white gives 1.0 and black 0.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor colourOf(const QVariant& value, const QColor& otherwise)
{
    // A role holding neither a brush nor a colour, an empty one included, falls back to the
    // palette colour.
    if (value.userType() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return otherwise;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance always goes on top, so the order of the colours does not matter: white
    // and black give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<ClipFault> lowContrastCells(const QAbstractItemView* view)
{
    QList<ClipFault> faults;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return faults;
    // Cells with no colour of their own are drawn in the view's Base and Text palette colours.
    const QColor base = view->palette().color(QPalette::Base);
    const QColor text = view->palette().color(QPalette::Text);
    // Every cell is checked, with no row limit; cells with no text are skipped.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString().isEmpty())
                continue;
            const QColor background = colourOf(index.data(Qt::BackgroundRole), base);
            const QColor foreground = colourOf(index.data(Qt::ForegroundRole), text);
            const double ratio = contrastRatio(foreground, background);
            // The ratio is reported with one decimal.
            if (ratio < kReadableContrast)
                faults.append({nameOf(view, index.data().toString()),
                               QStringLiteral("row %1 column %2: %3 on %4 contrasts %5")
                                   .arg(row)
                                   .arg(column)
                                   .arg(foreground.name(), background.name())
                                   .arg(ratio, 0, 'f', 1)});
        }
    return faults;
}

// One line per finding, as "widget: reason"; an empty list gives an empty string.
QString describe(const QList<ClipFault>& faults)
{
    QStringList lines;
    for (const ClipFault& fault : faults)
        lines << fault.widget + QStringLiteral(": ") + fault.reason;
    return lines.join(QLatin1Char('\n'));
}

} // namespace corvela::test
