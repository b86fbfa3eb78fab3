/*
 * Builds the obstacle group of an analysis window, shows the catalogue it reaches through
 * `source_`, and turns clicks, ticks and button presses into changes of that catalogue. An edit
 * that can move the lost width copies the catalogue first, changes it, and gets the copy back if
 * the lost width then reaches the facility width. An edit that goes through is shown again in the
 * lists and reported by `edited`, which leaves the further steps to the window. Two fields steer
 * this: `showing_` keeps the group's own item changes from being taken for ticks, and
 * `lastClicked_` decides whether Edit asks for a name or a width.
 */
#include "windows/obstacleeditor.h"

#include "core/numbers.h"
#include "core/obstacles.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "texts/texts.h"
#include "windows/fieldedit.h"
#include "windows/helptopics.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ped {

namespace {

// Object names of the pages, indexed by category like the lists and labels; the tab buttons take
// the same name with "_button" added.
const char *const kPageNames[kCategoryCount] = { "tab_street", "tab_comm", "tab_public", "tab_other" };

// One name serves three purposes: for "btn_edit" the caption comes from "Win.btn_edit", the hint
// from "Win.btn_edit.hint", and the widget's object name is "btn_edit" itself.
QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(tx(std::string("Win.") + name), parent);
    b->setObjectName(name);
    const QString hint = tx(std::string("Win.") + name + ".hint");
    if (!hint.isEmpty())
        setHint(b, hint);
    return b;
}

// A long tab caption on several lines: words are filled into lines of at most `width`
// pixels; a Chinese caption breaks before "及" ("and").
QString wrapCaption(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Without a space there are no words to fill lines with, so the caption is cut once: before
    // the conjunction, or in the middle when there is none. A conjunction at position 0 counts as
    // none, since a break there would leave an empty first line. Five characters without one split
    // into two and three.
    if (!text.contains(' ')) {
        const int conjunction = int(text.indexOf(QChar(0x53CA)));
        const int at = conjunction > 0 ? conjunction : int(text.size()) / 2;
        return text.left(at) + '\n' + text.mid(at);
    }
    QStringList lines;
    QString line;
    for (const QString &word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        // A line that is still empty takes its word whatever its width, so a single word wider
        // than `width` stands alone on its line instead of producing an empty one. With room for
        // two words, "A B C" becomes "A B" and "C".
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines.join('\n');
}

} // namespace

ObstacleEditor::ObstacleEditor(ObstacleSource source, QWidget *window, QWidget *parent)
    : QGroupBox(tx("Win.gbox_obs"), parent)
    , source_(std::move(source))
    , window_(window)
{
    setObjectName("gbox_obs");
    setAutoFillBackground(true);

    page_obs = new QTabWidget(this);
    page_obs->setObjectName("page_obs");
    page_obs->setUsesScrollButtons(true);
    const QString listHint = tx("Win.obstacleList.hint");
    for (int c = 0; c < kCategoryCount; ++c) {
        // Made without a parent; addTab below hands the page to the tab widget, which then owns it
        // and its lists.
        auto *page = new QWidget;
        page->setObjectName(kPageNames[c]);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(3);
        auto *typeLabel = new QLabel(tx("Win.lab_type"), page);
        typeLabel->setObjectName(QString("lab_type%1").arg(c + 1));
        auto *lostLabel = new QLabel(tx("Win.lab_lost"), page);
        lostLabel->setObjectName(QString("lab_lost%1").arg(c + 1));
        QListWidget *names = nameLists[c] = new QListWidget(page);
        names->setObjectName(QString("lit_names%1").arg(c));
        names->setAccessibleName(typeLabel->text());
        QListWidget *widths = widthLists[c] = new QListWidget(page);
        widths->setObjectName(QString("lit_widths%1").arg(c));
        widths->setAccessibleName(lostLabel->text());
        for (QListWidget *list : { names, widths }) {
            setHint(list, listHint);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Row for row: both lists get the same row heights (equaliseRows), no horizontal
            // bar that would shorten one of them, and the same scroll range in pixels.
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        }
        // A long name wraps onto a second line rather than being cut.
        names->setWordWrap(true);
        // The filter sits on the viewport, not on the list, because the names wrap to the
        // viewport's width, which also changes when a vertical scroll bar comes or goes.
        names->viewport()->installEventFilter(this);
        widths->setFixedWidth(110);
        auto *sum = new QLabel(tx("Win.lab_sum"), page);
        sum->setObjectName(QString("lab_sum%1").arg(c + 1));
        QLabel *total = totalLabels[c] = new QLabel(page);
        total->setObjectName(QString("lab_total%1").arg(c + 1));
        total->setAlignment(Qt::AlignCenter);
        total->setMinimumWidth(60);
        total->setAutoFillBackground(true);
        QPalette pale = total->palette();
        pale.setColor(QPalette::Window, QColor(255, 255, 224));
        total->setPalette(pale);
        total->setFrameShape(QFrame::Panel);
        total->setFrameShadow(QFrame::Sunken);
        auto *unit = new QLabel(tx("Win.unit.m"), page);
        unit->setObjectName(QString("lab_unit%1").arg(c + 1));
        grid->addWidget(typeLabel, 0, 0);
        grid->addWidget(lostLabel, 0, 1);
        grid->addWidget(names, 1, 0);
        grid->addWidget(widths, 1, 1);
        auto *sumRow = new QHBoxLayout;
        sumRow->addStretch();
        sumRow->addWidget(sum);
        sumRow->addWidget(total);
        sumRow->addWidget(unit);
        grid->addLayout(sumRow, 2, 0, 1, 2);
        page_obs->addTab(page, tx("Win.tab." + std::to_string(c)));

        connect(names, &QListWidget::itemClicked, this,
            [this, c](QListWidgetItem *item) { listClicked(c, ListSide::Names, nameLists[c]->row(item)); });
        connect(widths, &QListWidget::itemClicked, this,
            [this, c](QListWidgetItem *item) { listClicked(c, ListSide::Widths, widthLists[c]->row(item)); });
        // The click handler runs before the editor so that `lastClicked_` names the list that was
        // double-clicked, which is what btn_editClick goes by.
        connect(names, &QListWidget::itemDoubleClicked, this, [this, c](QListWidgetItem *item) {
            listClicked(c, ListSide::Names, nameLists[c]->row(item));
            btn_editClick();
        });
        connect(widths, &QListWidget::itemDoubleClicked, this, [this, c](QListWidgetItem *item) {
            listClicked(c, ListSide::Widths, widthLists[c]->row(item));
            btn_editClick();
        });
        // Setting a text, a tick or a size hint from code raises this signal too. Without the
        // `showing_` test, filling the lists would be handled as the user's ticks and change the
        // catalogue.
        connect(names, &QListWidget::itemChanged, this, [this, c](QListWidgetItem *item) {
            if (!showing_)
                checkToggled(c, item);
        });
        // The two lists of a page move together: selection and top row.
        connect(names, &QListWidget::currentRowChanged, widths, [widths](int row) {
            // The test for a different row ends the exchange between the two lists after one
            // round. The count test matters while the lists are filled, when one can have a row
            // the other does not have yet.
            if (row >= 0 && row < widths->count() && widths->currentRow() != row)
                widths->setCurrentRow(row);
        });
        connect(widths, &QListWidget::currentRowChanged, names, [names](int row) {
            if (row >= 0 && row < names->count() && names->currentRow() != row)
                names->setCurrentRow(row);
        });
        // The bars can drive each other without looping because valueChanged is sent on a real
        // change of value. Equal values show equal rows only as long as equaliseRows keeps the
        // heights the same.
        connect(
            names->verticalScrollBar(), &QScrollBar::valueChanged, widths->verticalScrollBar(), &QScrollBar::setValue);
        connect(
            widths->verticalScrollBar(), &QScrollBar::valueChanged, names->verticalScrollBar(), &QScrollBar::setValue);
    }
    // Tabs on several lines, all of them visible: a tab bar has one row (and scroll arrows that
    // hide tabs), so the pages are chosen by a grid of tab buttons, two to a line.
    page_obs->tabBar()->hide();
    tabRows = new QWidget(this);
    tabRows->setObjectName("tabRows");
    auto *tabGrid = new QGridLayout(tabRows);
    tabGrid->setContentsMargins(0, 0, 0, 0);
    tabGrid->setSpacing(0);
    auto *tabGroup = new QButtonGroup(tabRows);
    for (int c = 0; c < kCategoryCount; ++c) {
        auto *tab = tabButtons[c] = new QToolButton(tabRows);
        tab->setObjectName(QString(kPageNames[c]) + "_button");
        tab->setText(wrapCaption(page_obs->tabText(c), tab->fontMetrics(), 120));
        tab->setAccessibleName(page_obs->tabText(c));
        tab->setCheckable(true);
        // Growing in both directions lets a button with a one-line caption fill the height of a
        // neighbour whose caption wraps.
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The button's id is its page index, so idClicked can be connected straight to
        // setCurrentIndex. The grid position follows from the same number: page 3 goes to row 1,
        // column 1.
        tabGroup->addButton(tab, c);
        tabGrid->addWidget(tab, c / 2, c % 2);
    }
    // idClicked comes from the user's click and not from setChecked, so checking a button when the
    // page changes does not set the page again.
    connect(tabGroup, &QButtonGroup::idClicked, page_obs, &QTabWidget::setCurrentIndex);
    connect(page_obs, &QTabWidget::currentChanged, tabRows, [this](int index) {
        if (index >= 0 && index < kCategoryCount)
            tabButtons[index]->setChecked(true);
    });
    // The English build opens on the first page, the Chinese build on the public-access page.
    page_obs->setCurrentIndex(isEnglish() ? 0 : 2);
    // Needed for page 0: it has been current since the first addTab, so choosing it again sends no
    // currentChanged and its button would stay unchecked.
    tabButtons[page_obs->currentIndex()]->setChecked(true);

    btn_edit = button("btn_edit", this);
    btn_edit->setEnabled(false);
    btn_delete = button("btn_delete", this);
    btn_add = button("btn_add", this);
    btn_clear = button("btn_clear", this);
    btn_default = button("btn_default", this);
    btn_defall = button("btn_defall", this);
    connect(btn_edit, &QPushButton::clicked, this, &ObstacleEditor::btn_editClick);
    connect(btn_delete, &QPushButton::clicked, this, &ObstacleEditor::btn_deleteClick);
    connect(btn_add, &QPushButton::clicked, this, &ObstacleEditor::btn_addClick);
    connect(btn_clear, &QPushButton::clicked, this, &ObstacleEditor::btn_clearClick);
    connect(btn_default, &QPushButton::clicked, this, &ObstacleEditor::btn_defaultClick);
    connect(btn_defall, &QPushButton::clicked, this, &ObstacleEditor::btn_defallClick);

    auto *lostLabel = new QLabel(tx("Win.Label11"), this);
    lostLabel->setObjectName("Label11");
    edt_loswid = new FieldEdit("edt_loswid", this);
    edt_loswid->setTypingLimit(5);
    edt_loswid->setFixedWidth(70);
    edt_loswid->setAccessibleName(lostLabel->text());
    lostLabel->setBuddy(edt_loswid);
    setHint(edt_loswid, tx("Win.edt_loswid.hint"));
    edt_loswid->helpTopic = isEnglish() ? help_topic::kNumericInputs : help_topic::kFields;
    // The two callbacks part typing from entering: a key in the marked field is just reported,
    // while the value is judged when the field commits it.
    edt_loswid->onMarkedKey = [this] { emit edited(ObstacleEdit::LostWidthTyped); };
    edt_loswid->onCommit = [this] { edt_loswidCheck(); };
    auto *lostUnit = new QLabel(tx("Win.unit.m"), this);
    lostUnit->setObjectName("Label12");

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { btn_edit, btn_delete, btn_add, btn_clear, btn_default })
        buttons->addWidget(b);
    buttons->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btn_defall);
    bottom->addStretch();
    bottom->addWidget(lostLabel);
    bottom->addWidget(edt_loswid);
    bottom->addWidget(lostUnit);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->addWidget(tabRows, 0, 0);
    grid->addWidget(page_obs, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->addLayout(bottom, 2, 0, 1, 2);
}

// The window's prefix and the key are joined with a point: "ChiForm" and "loswid.empty" give
// "ChiForm.loswid.empty". Texts shared by both windows are read with the "Win." prefix instead.
QString ObstacleEditor::windowText(const char *key) const
{
    return tx(std::string(source_.textPrefix) + "." + key);
}

// The pages were added in category order, so the page index also indexes the catalogue's
// categories and the list arrays.
int ObstacleEditor::currentCategory() const
{
    return page_obs->currentIndex();
}

// Goes by the selection and not by the current row, and reads the name list alone; the width list
// counts because its current row is carried over to the names. Gives -1 when nothing is selected,
// which callers must test before using it as an index.
int ObstacleEditor::selectedRow(int category) const
{
    const QList<QListWidgetItem *> selected = nameLists[category]->selectedItems();
    return selected.isEmpty() ? -1 : nameLists[category]->row(selected.first());
}

// Rebuilds the lists without their selection, so after a new case or an undone edit no row is
// selected until the user picks one.
void ObstacleEditor::showCatalogue()
{
    for (int c = 0; c < kCategoryCount; ++c)
        showCategory(c, false);
    showTotalsAndLostWidth();
}

// Shows one category's entries in its two lists, either in place or by filling them anew. With
// `keepSelection` and another number of rows the lists are refilled and the old row index is
// selected again if it still exists; after Add this is the same obstacle, because new ones go to
// the end.
void ObstacleEditor::showCategory(int category, bool keepSelection)
{
    const std::vector<Obstacle> &entries = source_.catalogue().obstacles[category];
    QListWidget *names = nameLists[category];
    QListWidget *widths = widthLists[category];
    // Row and scroll position are read before the lists are cleared, which would lose both.
    const int row = keepSelection ? selectedRow(category) : -1;
    const int top = names->verticalScrollBar()->value();
    showing_ = true;
    if (keepSelection && names->count() == int(entries.size()) && widths->count() == names->count()) {
        // The same rows: update them in place, so that a click being handled (a tick) keeps
        // its row, the selection and the scroll position.
        for (int r = 0; r < names->count(); ++r) {
            const Obstacle &o = entries[std::size_t(r)];
            names->item(r)->setText(qs(o.name));
            names->item(r)->setCheckState(o.checked ? Qt::Checked : Qt::Unchecked);
            widths->item(r)->setText(qs(o.lostWidth));
        }
        equaliseRows(category);
        showing_ = false;
        return;
    }
    names->clear();
    widths->clear();
    for (const Obstacle &o : entries) {
        auto *item = new QListWidgetItem(qs(o.name), names);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(o.checked ? Qt::Checked : Qt::Unchecked);
        new QListWidgetItem(qs(o.lostWidth), widths);
    }
    equaliseRows(category);
    if (row >= 0 && row < names->count()) {
        names->setCurrentRow(row);
        widths->setCurrentRow(row);
        names->verticalScrollBar()->setValue(top);
    }
    showing_ = false;
}

// Measures the rows of one category and gives both lists the same heights. It must run again after
// a change of texts, font, style or name list width, because the shared scrolling depends on it.
void ObstacleEditor::equaliseRows(int category)
{
    // Each row takes the taller of its name (tick box, text wrapped to the list's width) and its
    // width, in both lists.
    QListWidget *names = nameLists[category];
    QListWidget *widths = widthLists[category];
    const int rows = qMin(names->count(), widths->count());
    // A new size hint is an item change too; it is no tick.
    const bool wasShowing = showing_;
    showing_ = true;
    for (int r = 0; r < rows; ++r) {
        // The hints of the last run are dropped first; otherwise sizeHintForRow would return them
        // and a row could not become lower again.
        names->item(r)->setSizeHint({});
        widths->item(r)->setSizeHint({});
    }
    const int nameWidth = names->viewport()->width();
    const QFontMetrics metrics(names->font());
    for (int r = 0; r < rows; ++r) {
        QStyleOptionViewItem option;
        option.initFrom(names);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        // The height is just ample room for the style to lay out the tick box and text; only the
        // resulting text width is used.
        option.rect = QRect(0, 0, nameWidth, 1000);
        option.text = names->item(r)->text();
        // The text's room as the style paints it: its rectangle less the text margins.
        const int margin = names->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, names) + 1;
        const int textWidth = qMax(
            20, names->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, names).width() - 2 * margin - 2);
        const int lines = qMax(1,
            metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, option.text).height()
                / qMax(1, metrics.lineSpacing()));
        // The list's own hint stands for one line and the further lines are added to it. With a
        // hint of 20, a line spacing of 15 and a name on two lines the row is 20 + 15 = 35 high,
        // unless the width's row needs more.
        const int height
            = qMax(names->sizeHintForRow(r) + (lines - 1) * metrics.lineSpacing(), widths->sizeHintForRow(r));
        names->item(r)->setSizeHint(QSize(qMax(1, nameWidth - 1), height));
        widths->item(r)->setSizeHint(QSize(qMax(1, widths->viewport()->width() - 1), height));
    }
    showing_ = wasShowing;
}

// The rows are measured after the base class has handled the change, so that they are not computed
// from the state before it.
bool ObstacleEditor::event(QEvent *event)
{
    // Fonts and styles decide the row heights.
    const bool relayout = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    const bool result = QGroupBox::event(event);
    if (relayout)
        for (int c = 0; c < kCategoryCount; ++c)
            equaliseRows(c);
    return result;
}

bool ObstacleEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A name list of another width wraps its names anew.
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        for (int c = 0; c < kCategoryCount; ++c)
            if (watched == nameLists[c]->viewport() && resize->size().width() != resize->oldSize().width())
                equaliseRows(c);
    }
    return QGroupBox::eventFilter(watched, event);
}

// Brings the labels and the lost-width field in line with the catalogue. The value shown also
// becomes the accepted one, so a later refused entry returns to the newest computed lost width and
// not to an older typed one.
void ObstacleEditor::showTotalsAndLostWidth()
{
    const ObstacleCatalogue &catalogue = source_.catalogue();
    for (int c = 0; c < kCategoryCount; ++c)
        totalLabels[c]->setText(qs(catalogue.categoryTotals[c]));
    const QString lost = qs(catalogue.lostWidth);
    // An unchanged text is not set again, which leaves the field and its mark alone.
    if (edt_loswid->text() != lost)
        edt_loswid->setProgramText(lost, source_.replacingClearsMark);
    acceptedLostWidth_ = lost;
}

// Makes the clicked row the one Edit works on and aligns the other list with it. The scroll
// position is copied after setCurrentRow, since that may itself scroll the other list.
void ObstacleEditor::listClicked(int category, ListSide side, int row)
{
    if (row < 0)
        return;
    btn_edit->setEnabled(true);
    lastClicked_ = side;
    QListWidget *other = side == ListSide::Names ? widthLists[category] : nameLists[category];
    QListWidget *self = side == ListSide::Names ? nameLists[category] : widthLists[category];
    other->setCurrentRow(row);
    other->verticalScrollBar()->setValue(self->verticalScrollBar()->value());
}

// Undoes an edit whose lost width is no longer below the facility width; true means that it was
// undone and the caller must stop. `before` has to be copied ahead of the edit. With a facility
// width of 20, a lost width of 19.9 passes and 20 is refused. The planning window has no such
// check, and a text that does not parse on either side refuses nothing.
bool ObstacleEditor::refusedForWidth(const ObstacleCatalogue &before)
{
    if (source_.planning)
        return false;
    const std::optional<long double> width = parseExtended(ss(source_.facilityWidth()));
    const std::optional<long double> lost = parseExtended(source_.catalogue().lostWidth);
    if (!width || !lost || *lost < *width)
        return false;
    // The old catalogue is back and on screen before the warning opens, so the message appears
    // over the state that holds from then on.
    source_.catalogue() = before;
    showCatalogue();
    showWarning(window_, windowText("width.notAboveLost"));
    return true;
}

// Recomputes a category after a changed tick, width or deleted row, which the caller has already
// put into the catalogue. Rejected means the recomputation did not go through: the caller's change
// stays, but neither the lost-width field nor Ticked follows. Refused means the whole edit was
// undone, and callers then send no signal of their own.
ObstacleEditor::Toggled ObstacleEditor::toggle(int category, const ObstacleCatalogue &before)
{
    const ToggleResult result = toggleObstacle(source_.catalogue(), category);
    switch (result.outcome) {
    case ToggleOutcome::Ok:
        break;
    case ToggleOutcome::EmptyWidth:
        showWarning(window_, windowText("obstacle.emptyWidth"));
        break;
    case ToggleOutcome::BadCharacter:
        showWarning(window_, tx("Win.obstacle.badCharacter"));
        break;
    case ToggleOutcome::SecondPoint:
        beep(BeepKind::Warning);
        break;
    }
    // Keeping the selection updates the rows in place when their number is unchanged, so the item
    // whose tick is being handled is not deleted by this call.
    showCategory(category, true);
    if (result.outcome != ToggleOutcome::Ok) {
        // The early return skips showTotalsAndLostWidth, so this category's total is brought up to
        // date here.
        totalLabels[category]->setText(qs(source_.catalogue().categoryTotals[category]));
        return Toggled::Rejected;
    }
    if (refusedForWidth(before))
        return Toggled::Refused;
    // The category's total and the estimated lost width are new; the data changed.
    showTotalsAndLostWidth();
    emit edited(ObstacleEdit::Ticked);
    return Toggled::Ok;
}

// Carries a tick from the list into the catalogue. The list has already changed when this runs, so
// the new state is read from the item, while the old one survives in `before` until the toggle is
// through.
void ObstacleEditor::checkToggled(int category, QListWidgetItem *item)
{
    const int row = nameLists[category]->row(item);
    if (row < 0)
        return;
    nameLists[category]->setCurrentRow(row);
    widthLists[category]->setCurrentRow(row);
    widthLists[category]->verticalScrollBar()->setValue(nameLists[category]->verticalScrollBar()->value());
    // A tick, by click or Space, selects the row as a click on it does.
    btn_edit->setEnabled(true);
    lastClicked_ = ListSide::Names;
    // The copy comes after the view's texts were read in and before the tick is written; taken
    // later, it would hold the new tick and could not undo it.
    const ObstacleCatalogue before = source_.catalogueToEdit();
    source_.catalogue().obstacles[category][row].checked = item->checkState() == Qt::Checked;
    toggle(category, before);
}

void ObstacleEditor::btn_editClick()
{
    const int category = currentCategory();
    const int row = selectedRow(category);
    if (row < 0)
        return; // nothing selected (after a page's defaults were restored): nothing to edit
    // Sent before the dialog opens, so the window has done its steps by the time the user is
    // asked, even if the answer is then refused.
    emit edited(ObstacleEdit::EditStarted);
    if (lastClicked_ == ListSide::Names)
        editName(category, row);
    else
        editWidth(category, row);
}

// Asks for a name and stores it once it has passed the checks, so a refused answer leaves the
// entry as it was. A cancelled dialog counts as the current name entered again. No totals are
// recomputed, since a name has no part in them.
void ObstacleEditor::editName(int category, int row)
{
    Obstacle &entry = source_.catalogueToEdit().obstacles[category][row];
    const QString current = qs(entry.name);
    const QString answer = platform()
                               .inputBox->input(window_, tx("Win.edit.caption"), tx("Win.edit.namePrompt"), current)
                               .value_or(current);
    // A name the project file could not hold is refused, so the project can always be saved.
    if (answer.trimmed().isEmpty() || !fitsProjectFile(answer)) {
        beep(BeepKind::Warning);
        return;
    }
    if (const std::optional<QString> refusal = refusalForFile(answer)) {
        showWarning(window_, *refusal);
        return;
    }
    entry.name = ss(answer);
    showCategory(category, true);
    emit edited(ObstacleEdit::Renamed);
}

// Asks for a width, stores it and recomputes the category. A cancelled dialog enters the current
// width again. Text that is no number ends the edit, while a number out of range goes on as "0.0";
// with a width stored, WidthChanged follows unless the toggle was refused.
void ObstacleEditor::editWidth(int category, int row)
{
    const ObstacleCatalogue before = source_.catalogueToEdit();
    const QString current = qs(before.obstacles[category][row].lostWidth);
    QString answer = platform()
                         .inputBox->input(window_, tx("Win.edit.caption"), tx("Win.edit.widthPrompt"), current)
                         .value_or(current);
    const std::string typed = ss(answer);
    const std::optional<long double> value = parseEntry(typed);
    if (!value) {
        // Not a number (an empty text included): nothing is stored, computed or marked.
        showWarning(window_, windowText("edit.notANumber"));
        return;
    }
    // A width the lost-width field would refuse is refused with its message, and stored as 0.0.
    if (!lostWidthFits(*value, source_.planning, parseExtended(ss(source_.facilityWidth())))) {
        showWarning(window_, windowText("loswid.range"));
        answer = QStringLiteral("0.0");
    }
    source_.catalogue().obstacles[category][row].lostWidth = ss(answer);
    // Shown before the toggle, whose own warnings open ahead of its refresh; the new width is then
    // already visible behind them.
    showCategory(category, true);
    if (toggle(category, before) == Toggled::Refused)
        return;
    emit edited(ObstacleEdit::WidthChanged);
}

void ObstacleEditor::btn_deleteClick()
{
    const int category = currentCategory();
    const int row = selectedRow(category);
    if (row < 0)
        return;
    const MsgAnswer answer = message(
        window_, windowText("delete.question"), windowText("delete.caption"), MsgIcon::Question, MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok) {
        emit edited(ObstacleEdit::DeleteCancelled);
        return;
    }
    // Copied after the question was answered, and still before the erase, so a refused deletion
    // brings the row back with its tick and width.
    const ObstacleCatalogue before = source_.catalogueToEdit();
    auto &entries = source_.catalogue().obstacles[category];
    entries.erase(entries.begin() + row);
    // The rows below have moved up by one, so keeping the index would select a different obstacle;
    // the selection is dropped instead.
    showCategory(category, false);
    if (toggle(category, before) == Toggled::Refused)
        return;
    emit edited(ObstacleEdit::Deleted);
}

void ObstacleEditor::btn_addClick()
{
    const int category = currentCategory();
    // The new row is unticked and 0.0 wide, so it is shown without a toggle or a check against the
    // facility width.
    source_.catalogueToEdit().obstacles[category].push_back({ false, text("Win.add.name"), "0.0" });
    showCategory(category, true);
    emit edited(ObstacleEdit::Added);
}

void ObstacleEditor::btn_defaultClick()
{
    const int category = currentCategory();
    const ObstacleCatalogue before = source_.catalogueToEdit();
    restoreCategory(source_.catalogue(), category);
    // Checked before anything is shown: a refusal puts the old catalogue back and shows it itself,
    // and the page would otherwise flash the defaults.
    if (refusedForWidth(before))
        return;
    showCategory(category, false);
    showTotalsAndLostWidth();
    emit edited(ObstacleEdit::DefaultsRestored);
}

// Works like btn_defaultClick for the whole catalogue, with one copy taken ahead so that a refusal
// brings back the entries of the other pages too.
void ObstacleEditor::btn_defallClick()
{
    const ObstacleCatalogue before = source_.catalogueToEdit();
    restoreAll(source_.catalogue());
    if (refusedForWidth(before))
        return;
    showCatalogue();
    emit edited(ObstacleEdit::DefaultsRestored);
}

void ObstacleEditor::btn_clearClick()
{
    const ObstacleCatalogue before = source_.catalogueToEdit();
    clearAll(source_.catalogue());
    if (refusedForWidth(before))
        return;
    // The rows themselves stay, so the ticks are updated in place and each page keeps its
    // selection and scroll position.
    for (int c = 0; c < kCategoryCount; ++c)
        showCategory(c, true);
    showTotalsAndLostWidth();
    emit edited(ObstacleEdit::Cleared);
}

// Judges the typed lost width in three steps: empty, no number, out of range. The catalogue is not
// written here; an accepted value is remembered as the one to return to and LostWidthEntered tells
// the window to go on. None of the refused entries sends a signal.
void ObstacleEditor::edt_loswidCheck()
{
    const bool clearMark = source_.replacingClearsMark;
    const std::string typed = ss(edt_loswid->text());
    // A refused value returns to the last accepted one, which the results shown were computed
    // from (in a new window: "0.0").
    if (typed.empty()) {
        showWarning(window_, windowText("loswid.empty"));
        edt_loswid->setProgramText(acceptedLostWidth_, clearMark);
        return;
    }
    const std::optional<long double> value = parseEntry(typed);
    if (!value) {
        beep(BeepKind::Warning); // the text stays as typed
        return;
    }
    // The same test as for an obstacle's width in editWidth, with a different outcome: there a
    // width out of range becomes "0.0", here the field takes back its last accepted value.
    if (!lostWidthFits(*value, source_.planning, parseExtended(ss(source_.facilityWidth())))) {
        showWarning(window_, windowText("loswid.range"));
        edt_loswid->setProgramText(acceptedLostWidth_, clearMark);
        return;
    }
    acceptedLostWidth_ = edt_loswid->text();
    // Accepted as typed, not capped.
    emit edited(ObstacleEdit::LostWidthEntered);
}

} // namespace ped
