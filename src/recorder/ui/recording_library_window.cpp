/*
 * Shows the recording library as a searchable list in one reusable window and turns the user's
 * choices into calls on RecordingLibrary. The library owns the data: its itemsChanged signal makes
 * the view rebuild its rows, while detailsChanged updates single rows in place. The selected id
 * lives in the window controller, and the view holds a reference to it, so the selection survives
 * a rebuild and can be set from outside. Rows and the context menu share one menu builder, and the
 * view supplies the rename and delete questions as callbacks. Pictures and lengths are requested
 * when a row is first painted.
 */
#include "recorder/ui/recording_library_window.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/elided_line.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "core/date_texts.h"
#include "platform/platform.h"
#include "recorder/live_recorder.h"
#include "recorder/recorder.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_clock.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_frame_memory.h"
#include "recorder/recording_project_import.h"
#include "recorder/recording_reveal.h"
#include "settings/prefs_store.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QKeySequence>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

using Item = RecordingLibrary::Item;

QString colourText(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}

// A recording's date as the row shows it: the abbreviated date and the short time.
QString dateText(const QDateTime& created)
{
    const QLocale locale;
    // Converted to local time once, so that the date and the time belong to the same local day
    // even close to midnight.
    const QDateTime local = created.toLocalTime();
    return QCoreApplication::translate("RecordingLibraryRow", "%1 at %2")
        .arg(abbreviatedDate(local.date(), locale), locale.toString(local.time(), QLocale::ShortFormat));
}

// A style sheet's colour rule for the secondary text of `widget`.
QString secondaryStyle(const QWidget* widget)
{
    // restyle() searches the labels' style sheets for this exact text, so both places must get it
    // from here.
    return QStringLiteral("color: %1;").arg(colourText(TavelinColors::secondary(widget->palette())));
}

// Takes the colour by value and changes the copy; an alpha the colour already had is replaced, not
// multiplied.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The row buttons' look: accent text on a light accent fill, white on white fills on a
// selected row; darker while pressed, faded while disabled.
QString rowActionStyle(bool selected)
{
    const QColor text = selected ? QColor(Qt::white) : Brand::accent();
    const QColor rest = selected ? withAlpha(Qt::white, 0.22) : withAlpha(Brand::accent(), 0.12);
    const QColor pressed = selected ? withAlpha(Qt::white, 0.35) : withAlpha(Brand::accent(), 0.22);
    // The disabled fill fades in proportion to the resting one: 0.12 × 0.4 = 0.048 on a plain row,
    // 0.22 × 0.4 = 0.088 on a selected one.
    return QStringLiteral("QPushButton { font-size: 12px; font-weight: 500; color: %1; background: %2;"
                          " border: none; border-radius: 6px; padding: 4px 10px; min-height: 16px; }"
                          " QPushButton:pressed { background: %3; }"
                          " QPushButton:disabled { color: %4; background: %5; }")
        .arg(colourText(text), colourText(rest), colourText(pressed),
             colourText(withAlpha(text, 0.4)), colourText(withAlpha(rest, 0.4 * rest.alphaF())));
}

// Goes by the last suffix in lower case, so "Clip.MOV" is looked up as "mov" and "take.final.mp4"
// as "mp4". The file's contents are not read.
bool isImportable(const QString& path)
{
    return RecordingProjectImport::extensions().contains(QFileInfo(path).suffix().toLower());
}

void copyToPasteboard(const QString& path)
{
    // Without an installed platform there is no pasteboard to ask for, and the call does nothing.
    if (platform::Platform::isInstalled())
        RecordingPasteboard::copy(platform::Platform::current().pasteboard(), path);
}

// An unknown symbol gives a null pixmap, which callers test for: the row then leaves the symbol
// out or falls back to a text character.
QPixmap symbolPixmap(const QString& name, qreal side, const QColor& colour)
{
    return Symbols::contains(name) ? Symbols::pixmap(name, side, colour) : QPixmap();
}

// For recordingChooseAndImport, which is a free function and has no tr() of its own.
QString libraryWindowTr(const char* text)
{
    return QCoreApplication::translate("RecordingLibraryWindow", text);
}

} // namespace

// ---- the row

RecordingLibraryRow::RecordingLibraryRow(Item item, RecordingLibrary& library, bool selected,
                                         std::function<void()> rename,
                                         std::function<void()> remove, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), library_(library), selected_(selected),
      rename_(std::move(rename)), remove_(std::move(remove))
{
    setAttribute(Qt::WA_Hover);
    build();
}

// Called once, from the constructor, after the members are set. It lays out picture, text and
// buttons according to the item's state and kind; a changed item gets a new row from the view and
// not a second build. Colours and contents that can change later are left to restyle() and
// updateDetails(), called at the end.
void RecordingLibraryRow::build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(12);

    thumbnail_ = new QLabel(this);
    thumbnail_->setFixedSize(112, 63);
    thumbnail_->setAlignment(Qt::AlignCenter);
    // The primary text colour, faint: dark on a light window, light on a dark one.
    const QColor primary = palette().color(QPalette::WindowText);
    thumbnail_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                  .arg(colourText(withAlpha(primary, 0.08))));
    layout->addWidget(thumbnail_);

    // The two lines together, centred in the row's height.
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addStretch(1);
    // One line, shortened in its middle to the room the row gives it.
    auto* title = new ElidedLine(Qt::ElideMiddle, this);
    title->setObjectName(QStringLiteral("rowTitle"));
    title->setFont(BrandFonts::system(13, QFont::DemiBold, title->font()));
    title->setText(item_.name());
    title->setToolTip(QString());
    text->addWidget(title);

    details_ = new QWidget(this);
    auto* line = new QHBoxLayout(details_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Labels made here are remembered in detailLabels_, in the order shown; restyle() and
    // detailTexts() work from that list. Symbols are added directly to the layout and so stay out
    // of it.
    const auto addDetail = [&](const QString& shown, const QString& style = QString()) {
        auto* label = new QLabel(shown, details_);
        label->setFont(BrandFonts::system(11, QFont::Normal, label->font()));
        label->setStyleSheet(style.isEmpty() ? secondaryStyle(this) : style);
        line->addWidget(label);
        detailLabels_ << label;
        return label;
    };
    const bool project = item_.kind == Item::Kind::project;
    // A project is marked by a word, a video by its file type: "take.mp4" gets the badge "MP4".
    QLabel* badge = addDetail(project ? tr("Project") : QFileInfo(item_.url).suffix().toUpper(),
                              secondaryStyle(this) +
                                  QStringLiteral(" font-size: 10px; font-weight: 600;"
                                                 " padding: 1px 6px; border-radius: 7px; background: %1;")
                                  .arg(colourText(project ? withAlpha(Brand::accent(), 0.25)
                                                          : withAlpha(primary, 0.1))));
    Q_UNUSED(badge)
    // A state's symbol sits just before its label.
    const auto addSymbol = [&](const QString& name, const QColor& colour) {
        const QPixmap drawn = symbolPixmap(name, 13, colour);
        if (drawn.isNull())
            return;
        auto* symbol = new QLabel(details_);
        symbol->setPixmap(drawn);
        line->addWidget(symbol);
        // The negative space takes 4 off the line's spacing of 8, so that symbol and label read as
        // a pair.
        line->addSpacing(-4);
    };
    // Length, date and size appear for a ready item; the other two states show their state in
    // place of them.
    switch (item_.state) {
    case Item::State::damaged:
        addSymbol(QStringLiteral("exclamationmark.triangle.fill"), QColor(255, 165, 0));
        addDetail(tr("Damaged"), QStringLiteral("color: orange;"));
        break;
    case Item::State::missing:
        addSymbol(QStringLiteral("questionmark.folder"), TavelinColors::secondary(palette()));
        addDetail(tr("Missing"));
        break;
    case Item::State::ready:
        // The length is often not known yet. The label is made now to hold its place before the
        // date, and stays hidden until updateDetails() has a value.
        duration_ = addDetail(QString());
        duration_->setVisible(false);
        if (item_.created.isValid())
            addDetail(dateText(item_.created));
        if (item_.size)
            addDetail(QLocale().formattedDataSize(*item_.size, 1, QLocale::DataSizeSIFormat));
        break;
    }
    line->addStretch(1);
    text->addWidget(details_);
    text->addStretch(1);
    layout->addLayout(text, 1);
    layout->addSpacing(8);

    // Buttons go through here so that restyle() finds them in actions_. The handler is moved into
    // the connection, with the row as its context.
    const auto addAction = [&](const QString& label, std::function<void()> act) {
        auto* button = new QPushButton(label, this);
        if (act)
            connect(button, &QPushButton::clicked, this, std::move(act));
        layout->addWidget(button);
        actions_ << button;
        return button;
    };
    // The handlers capture the library's address and a copy of the item. They need nothing from
    // the row, and the library must outlive it.
    RecordingLibrary* library = &library_;
    const Item item = item_;
    const bool ready = item_.state == Item::State::ready;
    if (item_.state == Item::State::damaged) {
        addAction(tr("Recover"), [library, item] { library->repair(item); });
    } else if (item_.state == Item::State::missing) {
        addAction(tr("Remove from the list"), [library, item] { library->forget(item); });
    } else if (project) {
        addAction(tr("Open in editor"), [library, item] { library->open(item); });
    } else {
        // Created without text; restyle() gives it an icon or a word, depending on whether the
        // symbol exists and whether a copy was just made.
        copy_ = addAction(QString(), [this] {
            copyToPasteboard(item_.url);
            copied_ = true;
            restyle();
            // Each press schedules its own reset; none is cancelled.
            QTimer::singleShot(1500, this, [this] {
                copied_ = false;
                restyle();
            });
        });
        copy_->setToolTip(tr("Copy the video, to paste it in a message, an email or a folder"));
        copy_->setAccessibleName(tr("Copy"));
        // Editing turns the video into a project, so the button is offered just for file types the
        // import accepts.
        if (isImportable(item_.url)) {
            QPushButton* edit = addAction(tr("Edit"), [library, item] { library->edit(item.url); });
            edit->setToolTip(tr("Turn this video into a project and open it in the editor"));
        }
    }
    // Damaged and missing items get their one button and no menu here.
    if (ready) {
        more_ = new QToolButton(this);
        more_->setIconSize(QSize(18, 18));
        more_->setToolTip(tr("More"));
        more_->setAccessibleName(tr("More"));
        more_->setAutoRaise(true);
        more_->setPopupMode(QToolButton::InstantPopup);
        more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        auto* menu = new QMenu(more_);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // The menu is filled anew at each opening; without the clear, its entries would
            // double.
            menu->clear();
            RecordingLibraryMenu::fill(*menu, item_, library_, rename_, remove_);
        });
        more_->setMenu(menu);
        layout->addWidget(more_);
    }
    // Both need the widgets made above: restyle() goes through actions_, copy_ and more_, and
    // updateDetails() writes to the thumbnail and the length.
    restyle();
    updateDetails();
}

// Derives the look of the buttons from selected_, hovering_ and copied_. Whoever changes one of
// these flags must call it afterwards; it can run any number of times, as it replaces the styles
// of the buttons and does not add to them.
void RecordingLibraryRow::restyle()
{
    const QString style = rowActionStyle(selected_);
    for (QPushButton* button : std::as_const(actions_))
        button->setStyleSheet(style);
    // copy_ exists for ready videos alone, more_ for ready items of both kinds.
    if (copy_) {
        const QColor tint = selected_ ? QColor(Qt::white) : Brand::accent();
        const QString symbol = copied_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
        copy_->setIcon(Symbols::icon(symbol, tint));
        // Text stands in when the symbol is not available. With the symbol present the text is
        // emptied, so icon and word do not appear together.
        copy_->setText(Symbols::contains(symbol) ? QString() : (copied_ ? QStringLiteral("✓") : tr("Copy")));
    }
    if (more_) {
        const QColor tint = selected_ ? QColor(Qt::white) : Brand::accent();
        // The "more" button is the one part that reacts to hovering: 0.6 at rest, full strength
        // under the pointer or on a selected row.
        const double opacity = hovering_ || selected_ ? 1.0 : 0.6;
        more_->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), withAlpha(tint, opacity)));
        more_->setText(Symbols::contains(QStringLiteral("ellipsis.circle")) ? QString() : QStringLiteral("⋯"));
        more_->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 16px; border: none; }"
                                            " QToolButton::menu-indicator { image: none; }")
                                 .arg(colourText(withAlpha(tint, opacity))));
    }
    for (QLabel* label : std::as_const(detailLabels_))
        if (selected_ && !label->styleSheet().contains(QLatin1String("orange")))
            label->setStyleSheet(label->styleSheet().replace(secondaryStyle(this),
                                                             QLatin1String("color: rgba(255, 255, 255, 0.8);")));
}

// Fills in the picture and the length from what the library holds at this moment. It runs when the
// row is built and again when the view hears detailsChanged for this id, so missing values are
// normal here and lead to a placeholder or a hidden label.
void RecordingLibraryRow::updateDetails()
{
    const QString id = item_.id();
    if (const std::optional<QImage> picture = library_.thumbnail(id)) {
        // Scaled to fit inside 112 × 63 with its proportions kept: a 1000 × 1000 picture becomes
        // 63 × 63 and is centred by the label.
        thumbnail_->setPixmap(QPixmap::fromImage(*picture).scaled(thumbnail_->size(), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation));
    } else {
        const QPixmap symbol =
            symbolPixmap(item_.kind == Item::Kind::project ? QStringLiteral("film.stack") : QStringLiteral("film"),
                         22, TavelinColors::secondary(palette()));
        if (!symbol.isNull())
            thumbnail_->setPixmap(symbol);
        else
            thumbnail_->setText(item_.kind == Item::Kind::project ? QStringLiteral("🎞") : QStringLiteral("▶"));
    }
    // Null unless the item is ready. A length carried by the item itself wins over the one the
    // library found later.
    if (duration_) {
        const std::optional<double> seconds = item_.duration ? item_.duration : library_.duration(id);
        duration_->setVisible(seconds.has_value());
        if (seconds)
            duration_->setText(RecordingClock::text(*seconds));
    }
}

void RecordingLibraryRow::setSelected(bool selected)
{
    // Changing the selection calls this on all rows; those whose state stays the same skip the
    // restyling.
    if (selected_ == selected)
        return;
    selected_ = selected;
    restyle();
}

QStringList RecordingLibraryRow::detailTexts() const
{
    QStringList texts;
    // isHidden() tells whether a label was hidden on purpose. isVisible() would be false for all
    // of them while the window is not on screen.
    for (const QLabel* label : detailLabels_)
        if (!label->isHidden())
            texts << label->text();
    return texts;
}

QStringList RecordingLibraryRow::actionTexts() const
{
    QStringList texts;
    // The copy button may show an icon with no text, so it is reported under a fixed word. Order
    // follows the row from left to right, with the menu button last.
    for (const QPushButton* button : actions_)
        texts << (button == copy_ ? QStringLiteral("copy") : button->text());
    if (more_)
        texts << QStringLiteral("more");
    return texts;
}

void RecordingLibraryRow::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    restyle();
    QWidget::enterEvent(event);
}

void RecordingLibraryRow::leaveEvent(QEvent* event)
{
    hovering_ = false;
    restyle();
    QWidget::leaveEvent(event);
}

void RecordingLibraryRow::paintEvent(QPaintEvent* event)
{
    // Rows scrolled out of the list's sight are not painted: a long library loads the pictures
    // and lengths of what the user looks at, not of every recording at once.
    if (!std::exchange(detailsAsked_, true))
        library_.loadDetails(item_);
    QWidget::paintEvent(event);
}

// ---- the menu

void RecordingLibraryMenu::fill(QMenu& menu, const Item& item, RecordingLibrary& library,
                                const std::function<void()>& rename,
                                const std::function<void()>& remove)
{
    // The menu's actions run after this function has returned, so they hold the library's address
    // and their own copies of the item and the callbacks. The library must outlive the menu.
    RecordingLibrary* owner = &library;
    // Keeps these texts in one translation context, whether the menu is opened from a row's button
    // or by a right click on the list.
    const auto tr = [](const char* text) { return QCoreApplication::translate("RecordingLibraryMenu", text); };
    const auto reveal = [item] { RecordingReveal::show(item.url); };
    // A choice the caller left without a handler does nothing when picked.
    const auto handled = [](const std::function<void()>& act) {
        return [act] {
            if (act)
                act();
        };
    };
    // Damaged and missing items return early with a short list. Opening, exporting, copying,
    // editing and renaming are reached just by ready ones.
    switch (item.state) {
    case Item::State::missing:
        menu.addAction(tr("Remove from the list"), [owner, item] { owner->forget(item); });
        return;
    case Item::State::damaged:
        menu.addAction(tr("Recover"), [owner, item] { owner->repair(item); });
        menu.addAction(tr("Show in the file manager"), reveal);
        menu.addAction(tr("Delete…"), handled(remove));
        return;
    case Item::State::ready:
        break;
    }
    if (item.kind == Item::Kind::project) {
        menu.addAction(tr("Open in editor"), [owner, item] { owner->open(item); });
        // Export opens the project like the entry above; the second argument is what tells the two
        // apart.
        menu.addAction(tr("Export…"), [owner, item] { owner->open(item, true); });
    } else {
        menu.addAction(tr("Open"), [owner, item] { owner->open(item); });
        menu.addAction(tr("Copy"), [item] { copyToPasteboard(item.url); });
        if (isImportable(item.url))
            menu.addAction(tr("Edit"), [owner, item] { owner->edit(item.url); });
    }
    menu.addAction(tr("Show in the file manager"), reveal);
    menu.addAction(tr("Rename…"), handled(rename));
    menu.addSeparator();
    menu.addAction(tr("Delete…"), handled(remove));
}

// ---- the rename sheet

RecordingRenameSheet::RecordingRenameSheet(Item item, RecordingLibrary& library, QWidget* parent)
    : QDialog(parent), item_(std::move(item)), library_(library)
{
    // Window modal: it blocks the window it belongs to and leaves the program's other windows
    // usable.
    setWindowTitle(tr("Rename"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    auto* heading = new QLabel(tr("Rename"), this);
    heading->setFont(TextStyles::font(TextStyle::headline, heading->font()));
    layout->addWidget(heading);
    field_ = new QLineEdit(item_.name(), this);
    field_->setPlaceholderText(tr("Name"));
    field_->setFixedWidth(320);
    // The old name is selected, so typing replaces it at once.
    field_->selectAll();
    layout->addWidget(field_);
    problem_ = new QLabel(this);
    problem_->setFont(TextStyles::font(TextStyle::caption, problem_->font()));
    problem_->setStyleSheet(QStringLiteral("color: red;"));
    problem_->setVisible(false);
    layout->addWidget(problem_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would
    // then take Enter. With this off, Enter stays with the rename button.
    cancel->setAutoDefault(false);
    auto* rename = new QPushButton(tr("Rename"), this);
    rename->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(rename);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(rename, &QPushButton::clicked, this, &RecordingRenameSheet::apply);
}

// Starts the renaming and waits for the library's answer. The sheet closes on success; on an error
// it stays open with the text as typed, so the user can correct it and try again.
void RecordingRenameSheet::apply()
{
    // The sheet may be closed and deleted before the answer comes, so the callback holds a
    // QPointer and checks it first.
    const QPointer<RecordingRenameSheet> self(this);
    library_.rename(item_.url, field_->text(), [self](RecordingLibrary::RenameResult result) {
        if (!self)
            return;
        // The result is either a string, meaning success, or an error code. std::get below relies
        // on this test having ruled out the string.
        if (std::holds_alternative<QString>(result)) {
            self->accept();
            return;
        }
        QString text;
        switch (std::get<RecordingLibrary::RenameError>(result)) {
        case RecordingLibrary::RenameError::emptyName:
            text = tr("Type a name.");
            break;
        case RecordingLibrary::RenameError::taken:
            text = tr("Another recording already has this name.");
            break;
        case RecordingLibrary::RenameError::failed:
            text = tr("It couldn't be renamed.");
            break;
        }
        self->problem_->setText(text);
        self->problem_->setVisible(true);
    });
}

// ---- the view

RecordingLibraryView::RecordingLibraryView(RecordingLibrary& library,
                                           std::optional<QString>& selection, QWidget* parent)
    : QWidget(parent), library_(library), selection_(selection)
{
    // Builds header, list, empty page and drop border, then connects them. `selection` is kept as
    // a reference to the caller's variable, which therefore has to outlive the view.
    setAcceptDrops(true);
    setMinimumSize(RecordingLibraryWindowController::smallest);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(10);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search by name"));
    search_->setMaximumWidth(240);
    // The field's own width is counted for a few Latin letters: the hint keeps its room whole
    // (within the field's widest).
    const int hintRoom = search_->fontMetrics().horizontalAdvance(search_->placeholderText()) +
                         search_->sizeHint().width() -
                         17 * search_->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    // QLineEdit's size hint counts 17 letters x, so these are taken out and the hint's real width
    // put in. With a size hint of 150, an x of 6 and a text of 160: 160 + 150 - 102 = 208. A text
    // of 220 would give 268 and is held at 240.
    search_->setMinimumWidth(std::min(240, std::max(search_->sizeHint().width(), hintRoom)));
    // It widens, up to 240, with the room the header has, as the flexible space does.
    header->addWidget(search_, 1);
    count_ = new QLabel(this);
    count_->setStyleSheet(secondaryStyle(this));
    header->addWidget(count_);
    busy_ = new QProgressBar(this);
    // A range from 0 to 0 turns QProgressBar into a moving indicator without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(60, 8);
    busy_->setVisible(false);
    header->addWidget(busy_);
    header->addStretch();
    // The way to start a recording without the tray, and the take under way while one runs.
    newRecording_ = new QPushButton(this);
    connect(newRecording_, &QPushButton::clicked, this, [] {
        // One button for two jobs: with a recording under way it brings the controls forward,
        // otherwise it opens the recorder. The phase is asked at the click and not taken from the
        // button's text.
        if (Recorder::shared().phase() != Recorder::Phase::idle)
            Recorder::shared().bringControlsForward();
        else
            RecordingFlow::shared().perform(Action::recorderOpen);
    });
    header->addWidget(newRecording_);
    // Follows what the recorder publishes: its phase and, on its own clock, the time recorded.
    if (auto* live = dynamic_cast<LiveRecorder*>(&Recorder::shared()))
        connect(live, &LiveRecorder::changed, this, &RecordingLibraryView::showRecording);
    // Sets the button's text and icon for the present phase, since the signal above tells only of
    // later changes.
    showRecording();
    auto* import = new QPushButton(tr("Import video…"), this);
    import->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.down.on.square"), Brand::accent()));
    import->setToolTip(tr("Turn an MP4 or MOV video into a project (you can also drop it here)"));
    header->addWidget(import);
    auto* folder = new QPushButton(tr("Open the videos folder"), this);
    header->addWidget(folder);
    layout->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    content_ = new QStackedWidget(this);
    list_ = new QListWidget(content_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Makes the list emit customContextMenuRequested, which the handler below answers.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(2);
    content_->addWidget(list_);
    // The empty page: its text and, while there is no recording at all, the way to start one
    // (on a desktop without a tray the capture program has no other).
    emptyPage_ = new QWidget(content_);
    auto* emptyColumn = new QVBoxLayout(emptyPage_);
    emptyColumn->addStretch(1);
    empty_ = new QLabel(emptyPage_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(40, 0, 40, 0);
    empty_->setStyleSheet(secondaryStyle(this));
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(1);
    content_->addWidget(emptyPage_);
    layout->addWidget(content_, 1);

    border_ = new QWidget(this);
    // The border lies over the whole content; without this it would catch clicks meant for the
    // list. It belongs to no layout, so setDropping() and resizeEvent() place it by hand.
    border_->setAttribute(Qt::WA_TransparentForMouseEvents);
    border_->setObjectName(QStringLiteral("RecordingLibraryDropBorder"));
    // The selector by object name confines the border to this one widget.
    border_->setStyleSheet(QStringLiteral("#RecordingLibraryDropBorder { border: 3px solid %1; border-radius: 10px; }")
                               .arg(Brand::accent().name()));
    border_->setVisible(false);

    connect(search_, &QLineEdit::textChanged, this, &RecordingLibraryView::rebuild);
    connect(&library_, &RecordingLibrary::itemsChanged, this, &RecordingLibraryView::rebuild);
    connect(&library_, &RecordingLibrary::busyChanged, this,
            [this] { busy_->setVisible(library_.busy() > 0); });
    // Updates the matching row in place. A rebuild here would remake the whole list for each
    // picture or length that arrives.
    connect(&library_, &RecordingLibrary::detailsChanged, this, [this](const QString& id) {
        for (RecordingLibraryRow* row : rows())
            if (row->item().id() == id)
                row->updateDetails();
    });
    connect(import, &QPushButton::clicked, this,
            [this] { recordingChooseAndImport(library_, QApplication::activeWindow()); });
    connect(folder, &QPushButton::clicked, this, [] {
        if (platform::Platform::isInstalled()) {
            RecordingOpener opener(platform::Platform::current().workspace());
            opener.openFolder(PrefsStore::shared().config().recording);
        }
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing and refilling the list changes its selection too. Those signals are not the
        // user's choice, and the rows are only partly there.
        if (rebuilding_)
            return;
        const QList<QListWidgetItem*> chosen = list_->selectedItems();
        // A selection filtered out of sight stays until another is made.
        if (!chosen.isEmpty())
            selection_ = chosen.first()->data(Qt::UserRole).toString();
        // Goes through all rows, so the one selected before loses its look as the new one gains
        // it.
        for (RecordingLibraryRow* row : rows())
            row->setSelected(selection_ && row->item().id() == *selection_);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* clicked) {
        // The list entry carries just the id; the item is looked up in the library at the time of
        // the double click. An id no longer found there does nothing.
        for (const Item& item : library_.items())
            if (item.id() == clicked->data(Qt::UserRole).toString()) {
                library_.open(item);
                return;
            }
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const std::optional<Item> item = itemAt(position);
        if (!item)
            return;
        QMenu menu(this);
        // exec() keeps handling events while the menu is open, and the library's items can change
        // meanwhile. The handlers therefore work on a copy.
        const Item chosen = *item;
        RecordingLibraryMenu::fill(menu, chosen, library_, [this, chosen] { askRename(chosen); },
                                   [this, chosen] { askDelete(chosen); });
        // The position is relative to the list's viewport, not to the list, and is converted from
        // there.
        menu.exec(list_->viewport()->mapToGlobal(position));
    });
    // Comes last because it writes to the count, the empty page and the list, which all have to
    // exist.
    rebuild();
}

// Writes the recorder's state into the header button: idle offers a new recording, paused and the
// remaining phases show the time so far. It runs once at construction and then on the live
// recorder's changes, which also move the time along.
void RecordingLibraryView::showRecording()
{
    const QString shortcut = QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText);
    Recorder& recorder = Recorder::shared();
    if (recorder.phase() == Recorder::Phase::idle) {
        newRecording_->setText(tr("New Recording…"));
        newRecording_->setIcon(Symbols::icon(QStringLiteral("record.circle"), Brand::accent()));
        newRecording_->setToolTip(
            tr("Choose what to record: a screen, a window, an area or the camera (%1)").arg(shortcut));
        return;
    }
    newRecording_->setText(recorder.phase() == Recorder::Phase::paused
                               ? tr("Paused %1").arg(RecordingClock::text(recorder.elapsed()))
                               : tr("Recording %1").arg(RecordingClock::text(recorder.elapsed())));
    newRecording_->setIcon(Symbols::icon(QStringLiteral("record.circle"), QColor(0xff, 0x3b, 0x30)));
    newRecording_->setToolTip(tr("Show the recording's controls (%1)").arg(shortcut));
}

// Reads the rows back from the list in the order shown, so there is no second list to keep in
// step. Entries without a row widget are passed over.
QList<RecordingLibraryRow*> RecordingLibraryView::rows() const
{
    QList<RecordingLibraryRow*> found;
    for (int index = 0; index < list_->count(); ++index)
        if (auto* row = qobject_cast<RecordingLibraryRow*>(list_->itemWidget(list_->item(index))))
            found << row;
    return found;
}

// Remakes the whole list from the library's items, the search text and selection_. It runs for
// each change of the search text, for changed items and for a selection set from outside.
void RecordingLibraryView::rebuild()
{
    const QList<Item>& all = library_.items();
    const QList<Item> shown = RecordingLibrary::filter(all, search_->text());
    if (search_->text().isEmpty())
        count_->setText(tr("Recordings: %1").arg(all.size()));
    else
        count_->setText(tr("%1 of %2").arg(shown.size()).arg(all.size()));
    // The empty texts wait for loaded(). Until then an empty library just means that the items
    // have not been read, and the blank list is shown in place of a wrong message.
    if (library_.loaded() && all.isEmpty()) {
        empty_->setText(tr("Your recordings will appear here. Choose Editor in the recorder to make a "
                           "project, or drop a video here."));
        content_->setCurrentWidget(emptyPage_);
    } else if (library_.loaded() && shown.isEmpty()) {
        empty_->setText(tr("No recording matches."));
        content_->setCurrentWidget(emptyPage_);
    } else {
        content_->setCurrentWidget(list_);
    }
    // Raised while the entries are replaced, so that the selection handler ignores the signals
    // this causes.
    rebuilding_ = true;
    list_->clear();
    for (const Item& item : shown) {
        const bool selected = selection_ && *selection_ == item.id();
        auto* entry = new QListWidgetItem(list_);
        // The id is what connects an entry with its item later: the selection, the double click
        // and itemAt() read it from here.
        entry->setData(Qt::UserRole, item.id());
        // The row receives its rename and delete handlers from here, each with its own copy of the
        // item, because the questions belong to the view.
        auto* row = new RecordingLibraryRow(
            item, library_, selected, [this, item] { askRename(item); },
            [this, item] { askDelete(item); });
        // An item widget does not give its entry a height by itself; the entry takes the row's
        // size hint.
        entry->setSizeHint(row->sizeHint());
        list_->setItemWidget(entry, row);
        if (selected)
            entry->setSelected(true);
    }
    rebuilding_ = false;
}

// The controller calls this after it has written selection_. The rebuild passes the new selection
// to the rows as they are made.
void RecordingLibraryView::selectionChanged()
{
    rebuild();
}

// Expects a position in the viewport's coordinates. Empty space, or an entry whose id has left the
// library, gives nullopt; otherwise the caller gets a copy of the item.
std::optional<Item> RecordingLibraryView::itemAt(const QPoint& position) const
{
    const QListWidgetItem* entry = list_->itemAt(position);
    if (!entry)
        return std::nullopt;
    for (const Item& item : library_.items())
        if (item.id() == entry->data(Qt::UserRole).toString())
            return item;
    return std::nullopt;
}

void RecordingLibraryView::askRename(const Item& item)
{
    auto* sheet = new RecordingRenameSheet(item, library_, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet_ = sheet;
    // open() returns at once, and the sheet deletes itself when closed. That is why it is created
    // on the heap.
    sheet->open();
}

void RecordingLibraryView::askDelete(const Item& item)
{
    // A video or GIF by its file's whole name, a project as one: takes of the same name in
    // other forms are told apart. The question is the box's text; its title bar says only the
    // program's name, which the box's width never cuts.
    const QString asked = item.kind == Item::Kind::project
                              ? tr("Delete the project “%1”?").arg(item.name())
                              : tr("Delete “%1”?").arg(QFileInfo(item.url).fileName());
    auto* question = new QMessageBox(QMessageBox::Warning, QString(), asked, QMessageBox::NoButton,
                                     window());
    question->setInformativeText(tr("It goes to the Trash."));
    QPushButton* remove = question->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    question->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Enter confirms the deletion; Escape goes to the button with the reject role.
    question->setDefaultButton(remove);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    const QPointer<RecordingLibraryView> self(this);
    // The answer comes after this function has returned, when the reference to the item may no
    // longer hold. The path is copied for it.
    const QString path = item.url;
    connect(question, &QMessageBox::buttonClicked, this, [self, remove, path](QAbstractButton* pressed) {
        // Compared with the button itself, so Cancel ends the question without touching the file.
        if (self && pressed == remove)
            self->library_.moveToTrash(path);
    });
    sheet_ = question;
    question->open();
}

void RecordingLibraryView::setDropping(bool dropping)
{
    dropping_ = dropping;
    // The frame sits 4 inside the view on each side: a view of 900 × 600 gets one of 892 × 592.
    // Raising it puts it above the list, where it would otherwise be covered.
    border_->setGeometry(rect().adjusted(4, 4, -4, -4));
    border_->setVisible(dropping);
    border_->raise();
}

void RecordingLibraryView::dragEnterEvent(QDragEnterEvent* event)
{
    // The kind of file is not checked at this point: whatever carries URLs is accepted, and
    // dropEvent() keeps the local files among them.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropping(true);
}

void RecordingLibraryView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void RecordingLibraryView::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the border has to be hidden here as well.
    setDropping(false);
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    dropPaths(paths);
}

// Hands the paths on without checking suffixes, with the same second argument as the file dialog's
// import.
void RecordingLibraryView::dropPaths(const QStringList& paths)
{
    library_.importVideos(paths, true);
}

void RecordingLibraryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked for whenever the view is shown, so files that were added or removed while the window
    // was closed are noticed.
    library_.refresh();
}

void RecordingLibraryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Kept up to date even while hidden, so the border also fits when the size changes during a
    // drag.
    border_->setGeometry(rect().adjusted(4, 4, -4, -4));
}

// ---- the controller

RecordingLibraryWindowController::RecordingLibraryWindowController(RecordingLibrary& library)
    : library_(library)
{}

RecordingLibraryWindowController::~RecordingLibraryWindowController()
{
    // Closing the window merely hides it, so the controller is its owner and deletes it here.
    // Deleting null is fine if no window was made or it is already gone.
    delete window_.data();
}

namespace {

// Reading and writing the frame share this key; with another one the position saved so far would
// not be found.
const QString libraryFrameKey = QStringLiteral("TavelinCaptureLibrary");

// The library window, which keeps its frame whenever the user moves or resizes it.
class LibraryFrameWindow final : public QWidget {
public:
    LibraryFrameWindow() : QWidget(nullptr, Qt::Window) {}

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        keepFrame();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        keepFrame();
    }

private:
    void keepFrame()
    {
        // placeLibraryWindow() sets the geometry before the window is shown. This test keeps that
        // placement from being saved as if the user had chosen it.
        if (isVisible())
            RecordingFrameMemory::write(libraryFrameKey, geometry());
    }
};

// Where the user last left the window, when that is at least `smallest` and on a screen; else
// `size` centred on the main screen.
void placeLibraryWindow(QWidget& window, QSize size, QSize smallest)
{
    if (const std::optional<QRectF> saved = RecordingFrameMemory::read(libraryFrameKey);
        saved && saved->width() >= smallest.width() && saved->height() >= smallest.height()) {
        const QRect frame = saved->toRect();
        // Any overlap with a screen's available area is enough. A frame left on a monitor since
        // unplugged overlaps none and falls through to the centred one.
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->availableGeometry().intersects(frame)) {
                // geometry() was saved and setGeometry() takes it back: both leave out the
                // window's decorations, so the window does not creep at each opening.
                window.setGeometry(frame);
                return;
            }
    }
    // With no screen to ask, the rectangle stays at the origin.
    QRect centred(QPoint(), size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        centred.moveCenter(screen->availableGeometry().center());
    window.setGeometry(centred);
}

} // namespace

void RecordingLibraryWindowController::install()
{
    // A controller installed before (a test's) stays.
    if (RecordingLibraryController::isInstalled())
        return;
    // Created at the first call that gets this far and kept until the program ends, so the pointer
    // handed over stays valid. With another controller installed, it is not created at all.
    static RecordingLibraryWindowController controller(RecordingLibrary::shared());
    RecordingLibraryController::install(&controller);
}

// Brings up the one library window, made at the first call and reused afterwards, and selects a
// recording if a path is given. The selection is applied twice: at once for a recording already
// listed, and again after the refresh for one the list does not hold yet.
void RecordingLibraryWindowController::show(const std::optional<QString>& selecting)
{
    // Put into the library's standard form, because the view compares the selection with item ids
    // as plain strings.
    const std::optional<QString> wanted =
        selecting ? std::optional<QString>(RecordingLibrary::standardised(*selecting)) : std::nullopt;
    library_.refresh([this, wanted] {
        // The view may not exist yet if the answer comes at once during the first call; the
        // assignment below covers that case.
        if (wanted && view_) {
            selection_ = wanted;
            view_->selectionChanged();
        }
    });
    if (wanted)
        selection_ = wanted;
    if (!window_) {
        auto* made = new LibraryFrameWindow;
        made->setWindowTitle(QCoreApplication::translate("RecordingLibraryWindow", "Recordings"));
        // Closing hides the window and keeps the view with its search text for the next time.
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(made);
        layout->setContentsMargins(0, 0, 0, 0);
        // The view gets a reference to selection_, so what the user picks in the list is seen here
        // too, and a later call changes what the view selects.
        view_ = new RecordingLibraryView(library_, selection_, made);
        layout->addWidget(view_);
        made->setMinimumSize(smallest);
        placeLibraryWindow(*made, size, smallest);
        window_ = made;
    } else if (view_) {
        // An existing view has to be told that selection_ was changed. A new one has read it in
        // its constructor.
        view_->selectionChanged();
    }
    // A minimised library comes back as it was before.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Opens a file dialog and returns without waiting; the import starts once files have been chosen.
// Cancelling starts nothing.
void recordingChooseAndImport(RecordingLibrary& library, QWidget* window)
{
    auto* dialog = new QFileDialog(window, libraryWindowTr("Choose MP4 or MOV videos to edit"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Both spellings are listed, as matching can depend on upper and lower case on some systems.
    dialog->setNameFilters({libraryWindowTr("Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V)"),
                            libraryWindowTr("All files (*)")});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (window)
        dialog->setWindowModality(Qt::WindowModal);
    const QPointer<RecordingLibrary> owner(&library);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [owner](const QStringList& files) {
        // The import is queued so that it starts after the dialog's own signal handling is over.
        // It is queued on the application object because the dialog deletes itself when closed,
        // and calls waiting for it would be lost. The library is checked when the call runs, not
        // when it is queued.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, files] {
                if (owner)
                    owner->importVideos(files, true);
            },
            Qt::QueuedConnection);
    });
    dialog->open();
}
