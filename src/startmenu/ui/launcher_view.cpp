/*
 * Builds what the start menu's panel shows: a search field on top, a scrolling page in the middle,
 * and a bar below with the user's name and the power menu. What the user types goes to the model,
 * and the model's signals come back to rebuild, which picks one of three pages and swaps it whole
 * into the scroll area. A chosen item or power action leaves as a signal, so nothing is opened or
 * shut down here. The page kind and the list of result rows are set during a rebuild and read
 * afterwards, to follow the selection and to decide whether a settings change needs a new page.
 */
#include "startmenu/ui/launcher_view.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "core/system_words.h"
#include "settings/prefs_store.h"
#include "startmenu/launcher_model.h"
#include "startmenu/ui/launch_icons.h"
#include "startmenu/ui/result_row.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// A clickable area around what it holds, with no look of its own.
class LauncherPlainButton final : public QAbstractButton {
public:
    explicit LauncherPlainButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}
    // The size comes from the layout inside, because the button has no text or icon of its own to
    // measure. Without a layout the hint is an invalid size, which layouts read as no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // QAbstractButton leaves this pure virtual, so it has to exist; the child widgets draw
    // themselves.
    void paintEvent(QPaintEvent*) override {}
};

QColor launcherSecondary(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

// The label has no parent yet; the layout that takes it hands it to its own widget, which then
// owns it.
QLabel* launcherSymbol(const QString& name, int side, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::pixmap(name, side, color));
    label->setFixedSize(side, side);
    return label;
}

} // namespace

// The model and the store are used by reference for the view's whole life, so both must outlive
// it. The widgets come first, then the connections, then a first fill, since rebuild and updateBar
// use the field, the scroll area and the name label.
LauncherView::LauncherView(LauncherModel& model, const PrefsStore& store, LaunchIcons& icons,
                           QString userName, QWidget* parent)
    : QWidget(parent), model_(model), store_(store), icons_(icons), userName_(std::move(userName))
{
    // Leaves the area outside the rounded shape drawn in paintEvent see-through, so the corners
    // don't show as a square.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(panelSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The search bar: a rounded field on a faint fill.
    auto* search = new QWidget;
    // The style sheet below selects by this name, which keeps the fill and the round corners off
    // the symbol and the field inside.
    search->setObjectName(QStringLiteral("searchBar"));
    // The text's own colour, faint, so the field shows on light and dark panels alike.
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(0.08f);
    // The alpha goes in as an integer from 0 to 255: 0.08 gives 20.
    search->setStyleSheet(QStringLiteral("#searchBar { background: rgba(%1, %2, %3, %4); "
                                         "border-radius: 20px; }")
                              .arg(ink.red())
                              .arg(ink.green())
                              .arg(ink.blue())
                              .arg(ink.alpha()));
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(12, 12, 12, 12);
    searchRow->addWidget(launcherSymbol(QStringLiteral("magnifyingglass"), 18,
                                        launcherSecondary(palette())));
    field_ = new QLineEdit;
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont fieldFont = field_->font();
    fieldFont.setPixelSize(15);
    field_->setFont(fieldFont);
    searchRow->addWidget(field_, 1);
    auto* searchFrame = new QVBoxLayout;
    searchFrame->setContentsMargins(20, 20, 20, 20);
    searchFrame->addWidget(search);
    column->addLayout(searchFrame);

    area_ = new QScrollArea;
    // The page takes the viewport's width and at least its height, so the stretch that ends a page
    // pushes its content to the top.
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(area_, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 80);"));
    column->addWidget(divider);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(28, 14, 28, 14);
    bar->addWidget(launcherSymbol(QStringLiteral("person.crop.circle.fill"), 24,
                                  launcherSecondary(palette())));
    name_ = new QLabel(userName_);
    bar->addWidget(name_);
    bar->addStretch(1);
    auto* power = new QToolButton;
    power->setObjectName(QStringLiteral("powerButton"));
    power->setAutoRaise(true);
    // What the symbol says to a screen reader, as the system names it.
    power->setAccessibleName(tr("Power"));
    power->setIcon(Symbols::icon(QStringLiteral("power"), palette().color(QPalette::WindowText)));
    power->setIconSize(QSize(18, 18));
    power->setFixedWidth(30);
    power->setPopupMode(QToolButton::InstantPopup);
    power->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    powerMenu_ = new QMenu(power);
    const auto addPower = [this](const QString& text, PowerAction action) {
        powerMenu_->addAction(text, this, [this, action] { emit powerChosen(action); });
    };
    addPower(tr("Lock"), PowerAction::lock);
    addPower(tr("Sleep"), PowerAction::sleep);
    powerMenu_->addSeparator();
    // The ellipsis marks the entries for which the controller asks the user first; Lock and Sleep
    // go ahead at once.
    addPower(tr("Restart…"), PowerAction::restart);
    // The Mac's words on the Mac, a PC's elsewhere.
    const bool onMac = SystemWords::onMac();
    addPower(onMac ? tr("Shut Down…") : tr("Shut down…"), PowerAction::shutDown);
    addPower(onMac ? tr("Log Out…") : tr("Sign out…"), PowerAction::logOut);
    power->setMenu(powerMenu_);
    bar->addWidget(power);
    column->addLayout(bar);

    // textEdited fires for the user's own edits and not for setText, so writing the model's query
    // into the field doesn't send it back to the model.
    connect(field_, &QLineEdit::textEdited, &model_, &LauncherModel::setQuery);
    const auto follow = [this] {
        // setText moves the cursor to the end and drops the undo history, so it is skipped while
        // the field already agrees, as when the user types in the middle of a word.
        if (field_->text() != model_.query())
            field_->setText(model_.query());
        rebuild();
    };
    connect(&model_, &LauncherModel::queryChanged, this, follow);
    connect(&model_, &LauncherModel::searchModeChanged, this, &LauncherView::rebuild);
    connect(&model_, &LauncherModel::resultsChanged, this, &LauncherView::rebuild);
    connect(&model_, &LauncherModel::filesChanged, this, &LauncherView::rebuild);
    // A moved selection has its own slot because a plain rebuild would not keep the scroll
    // position.
    connect(&model_, &LauncherModel::selectionChanged, this, &LauncherView::showSelection);
    connect(&store_, &PrefsStore::configChanged, this, [this] {
        updateBar();
        // The search home is the page that reads the store directly, for the recent searches; the
        // other pages take their items from the model.
        if (page_ == Page::searchHome)
            rebuild();
    });
    // The model may already hold a query when the view is made, and no signal will announce it, so
    // field, bar and page are filled by hand once.
    field_->setText(model_.query());
    updateBar();
    rebuild();
}

// Finds the labels marked by header() on the current page. The "Files" caption carries no such
// mark, so the results page gives none from its own labels.
QStringList LauncherView::headers() const
{
    QStringList texts;
    if (!area_->widget())
        return texts;
    for (const QLabel* label : area_->widget()->findChildren<QLabel*>()) {
        if (label->property("header").toBool())
            texts << label->text();
    }
    return texts;
}

void LauncherView::updateBar()
{
    name_->setVisible(store_.snapshot()->launcher.showsUserName);
}

QWidget* LauncherView::header(const QString& text, bool first)
{
    auto* label = new QLabel(text);
    // The mark that headers() looks for.
    label->setProperty("header", true);
    label->setFont(BrandFonts::headline(label->font()));
    label->setContentsMargins(28, first ? 0 : 6, 28, 0);
    return label;
}

QWidget* LauncherView::tileGrid(const QList<LaunchItem>& items)
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setVerticalSpacing(14);
    // Each column gets an equal share even when no tile is in it, so a single item stays in the
    // first column instead of drifting to the middle.
    for (int column = 0; column < columns; ++column)
        layout->setColumnStretch(column, 1);
    for (qsizetype at = 0; at < items.size(); ++at) {
        const LaunchItem& item = items[at];
        auto* tile = new LauncherPlainButton;
        tile->setObjectName(QStringLiteral("tile"));
        // Margins, icon and spacing take 4 + 40 + 6 + 4 = 54 of the 74 pixels in height, which
        // leaves 20 for the title.
        tile->setFixedSize(84, 74);
        auto* stack = new QVBoxLayout(tile);
        stack->setContentsMargins(0, 4, 0, 4);
        stack->setSpacing(6);
        stack->addWidget(new LaunchIcon(item, 40, &icons_), 0, Qt::AlignHCenter);
        auto* title = new QLabel;
        QFont small = title->font();
        small.setPixelSize(11);
        title->setFont(small);
        // Measured with the label's own small font and cut to the tile's full width, as the stack
        // has no side margins.
        title->setText(QFontMetrics(small).elidedText(item.title, Qt::ElideRight, 84));
        title->setAlignment(Qt::AlignHCenter);
        stack->addWidget(title);
        // The item is captured by value: the list may be a temporary that is gone long before the
        // click.
        connect(tile, &QAbstractButton::clicked, this, [this, item] { emit launch(item); });
        layout->addWidget(tile, int(at / columns), int(at % columns), Qt::AlignHCenter);
    }
    return grid;
}

QWidget* LauncherView::homePage()
{
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setSpacing(14);
    stack->addWidget(header(tr("Pinned"), true));
    stack->addWidget(tileGrid(model_.pinned()));
    const QList<LaunchItem> recents = model_.recents();
    // "Recommended" is left out with its heading when there is nothing recent, whereas "Pinned"
    // keeps its heading even over an empty grid.
    if (!recents.isEmpty()) {
        stack->addWidget(header(tr("Recommended"), false));
        auto* grid = new QWidget;
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(20, 0, 20, 0);
        layout->setVerticalSpacing(6);
        for (qsizetype at = 0; at < recents.size(); ++at) {
            const LaunchItem& item = recents[at];
            auto* button = new LauncherPlainButton;
            auto* inside = new QVBoxLayout(button);
            inside->setContentsMargins(0, 0, 0, 0);
            auto* row = new ResultRow(item, false, &icons_);
            // Mouse events pass the row by and reach the button around it, whatever the row would
            // do with them.
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(row);
            connect(button, &QAbstractButton::clicked, this, [this, item] { emit launch(item); });
            // Two columns, filled row by row: item 3 lands in row 1, column 1.
            layout->addWidget(button, int(at / 2), int(at % 2));
        }
        stack->addWidget(grid);
    }
    stack->addStretch(1);
    return page;
}

QWidget* LauncherView::searchPage()
{
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setSpacing(14);
    stack->addWidget(header(tr("Top apps"), true));
    stack->addWidget(tileGrid(model_.topApps()));
    stack->addWidget(header(tr("Recent searches"), false));
    const QStringList searches = store_.snapshot()->launcher.recentSearches;
    if (searches.isEmpty()) {
        auto* empty = new QLabel(tr("Your searches will appear here."));
        empty->setObjectName(QStringLiteral("noSearches"));
        QPalette faint = empty->palette();
        faint.setColor(QPalette::WindowText, launcherSecondary(palette()));
        empty->setPalette(faint);
        empty->setContentsMargins(28, 0, 28, 0);
        stack->addWidget(empty);
    } else {
        auto* list = new QVBoxLayout;
        list->setContentsMargins(20, 0, 20, 0);
        list->setSpacing(2);
        for (const QString& text : searches) {
            auto* button = new LauncherPlainButton;
            button->setObjectName(QStringLiteral("recentSearch"));
            // Not drawn, since paintEvent is empty; the label beside the clock shows the text.
            // Accessibility tools read it as the button's name.
            button->setText(text);
            auto* row = new QHBoxLayout(button);
            row->setContentsMargins(8, 7, 8, 7);
            row->setSpacing(10);
            QLabel* clock = launcherSymbol(QStringLiteral("clock.arrow.circlepath"), 18,
                                           launcherSecondary(palette()));
            clock->setFixedWidth(24);
            clock->setAlignment(Qt::AlignCenter);
            row->addWidget(clock);
            row->addWidget(new QLabel(text), 1);
            // The click changes the query in the model, whose queryChanged then fills the field
            // and replaces this page with the results.
            connect(button, &QAbstractButton::clicked, this,
                    [this, text] { model_.setQuery(text); });
            list->addWidget(button);
        }
        // The list has no parent widget until now; adding it to the page's layout makes the page
        // the owner of its buttons.
        stack->addLayout(list);
    }
    stack->addStretch(1);
    return page;
}

// Relies on model_.all() being the results followed by the files. With 5 results and 3 files, rows
// 0 to 4 are results, the caption goes in before row 5, and row 7 is the last. With no results the
// caption comes first; with no files there is none.
QWidget* LauncherView::resultsPage()
{
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(20, 0, 20, 0);
    stack->setSpacing(2);
    const QList<LaunchItem> all = model_.all();
    const qsizetype firstFile = model_.results().size();
    for (qsizetype at = 0; at < all.size(); ++at) {
        if (at == firstFile && !model_.files().isEmpty()) {
            auto* caption = new QLabel(tr("Files"));
            caption->setObjectName(QStringLiteral("filesCaption"));
            caption->setFont(BrandFonts::caption(caption->font()));
            QPalette faint = caption->palette();
            faint.setColor(QPalette::WindowText, launcherSecondary(palette()));
            caption->setPalette(faint);
            caption->setContentsMargins(8, 8, 0, 0);
            stack->addWidget(caption);
        }
        const LaunchItem& item = all[at];
        auto* button = new LauncherPlainButton;
        auto* inside = new QVBoxLayout(button);
        inside->setContentsMargins(0, 0, 0, 0);
        auto* row = new ResultRow(item, at == model_.selection(), &icons_);
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(row);
        connect(button, &QAbstractButton::clicked, this, [this, item] { emit launch(item); });
        stack->addWidget(button);
        // Rows are added in the model's order and the caption is left out, so an index here is the
        // same as the model's selection index. This holds because rebuild empties the list first.
        rows_ << button;
    }
    stack->addStretch(1);
    return page;
}

void LauncherView::rebuild()
{
    // The old rows belong to the page about to go, and resultsPage appends to this list, so it is
    // emptied before a page is made.
    rows_.clear();
    // A query wins over the mode: any text shows results, and searchMode decides just between the
    // two pages for an empty field.
    if (!model_.query().isEmpty())
        page_ = Page::results;
    else
        page_ = model_.searchMode() ? Page::searchHome : Page::home;
    field_->setPlaceholderText(model_.searchMode() ? tr("Search apps, files and settings")
                                                   : tr("Type to find apps, files and settings"));
    QWidget* page = page_ == Page::results      ? resultsPage()
                    : page_ == Page::searchHome ? searchPage()
                                                : homePage();
    // The page before goes later: the click that changed the model may come from one of its
    // buttons.
    if (QWidget* before = area_->takeWidget()) {
        before->hide();
        before->deleteLater();
    }
    // setWidget turns on the page's own background fill, so the fill has to be switched off after
    // this call, not before. It would also delete a page still in place at once, which is why the
    // old one is taken out above.
    area_->setWidget(page);
    // The panel's own background shows through the page.
    page->setAutoFillBackground(false);
    area_->viewport()->setAutoFillBackground(false);
}

void LauncherView::showSelection()
{
    if (page_ != Page::results)
        return;
    // Rows are made anew with the highlight where the selection now is.
    const int vertical = area_->verticalScrollBar()->value();
    rebuild();
    // Settles the new page's size now: the scroll bar clamps a value to its range, and the row's
    // position is needed just below.
    area_->widget()->adjustSize();
    area_->verticalScrollBar()->setValue(vertical);
    const int selection = model_.selection();
    // A selection of -1 or one past the rows scrolls nothing. Otherwise the area moves just far
    // enough to show the row, and stays put if it is already in sight.
    if (selection >= 0 && selection < rows_.size() && rows_[selection])
        area_->ensureWidgetVisible(rows_[selection], 0, 0);
}

void LauncherView::showEvent(QShowEvent* event)
{
    // Runs at each showing, so a panel that was hidden and is opened again gets the focus back in
    // its field. The field is the timer's context, so the call is dropped if the field is gone by
    // then.
    QWidget::showEvent(event);
    // On the next turn, so the panel is on screen before the field takes the keys.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

void LauncherView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor material = palette().color(QPalette::Window);
    // Nearly opaque: a little of what lies behind the panel shows through.
    material.setAlphaF(0.96f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, material);
}
