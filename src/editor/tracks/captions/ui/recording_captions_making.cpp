/*
 * Builds the controls that make captions by speech recognition and keeps them in step with a
 * RecordingCaptioning session. The constructor creates the widgets once; after that follow() sets
 * their entries, texts and visibility from the session, which holds the state. User actions go the
 * other way, from a combo box or button into the session, and its changed signal runs follow()
 * again. Making captions over edited ones takes a detour: create() raises a flag in the session,
 * and followState() opens the question when it finds the flag up.
 */
#include "editor/tracks/captions/ui/recording_captions_making.h"

#include "brand/brand_spinner.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/tavelin_primary_button_style.h"
#include "core/system_words.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption_languages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_captioning.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Phase = RecordingCaptioning::Phase;
using ErrorKind = RecordingCaptionError::Kind;

const QColor warningInk(0xd9, 0x82, 0x2b);

// The callback sits in a static inside the function, so all panels share one and it exists from
// the first call, whether the setter or a click comes first. It is empty until setShowSettings()
// fills it, so callers test it before they call it.
std::function<void()>& showSettings()
{
    static std::function<void()> show;
    return show;
}

// The layout is installed on the box by its constructor, which is why callers can cast
// box->layout() to QHBoxLayout. Another layout type here would make those casts invalid.
QWidget* row(QWidget* parent, int spacing = 6)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return box;
}

// A symbol beside a wrapping caption in `ink` (the secondary ink when invalid); its text is
// the row's only label named "text".
QWidget* symbolNote(const QString& symbol, QColor ink, QWidget* parent)
{
    QWidget* box = row(parent);
    if (!ink.isValid())
        ink = SidebarParts::secondaryInk(parent);
    auto* icon = new QLabel(box);
    icon->setPixmap(Symbols::pixmap(symbol, 13, ink, parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    QLabel* text = SidebarParts::caption(QString(), box);
    text->setObjectName(QStringLiteral("text"));
    // QLabel draws plain text in the WindowText role. Changing a copy of the label's own palette
    // leaves its other roles as they were.
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, ink);
    text->setPalette(palette);
    box->layout()->addWidget(icon);
    box->layout()->addWidget(text);
    // Index 1 is the text, so it takes the spare width and wraps there while the symbol keeps its
    // size.
    static_cast<QHBoxLayout*>(box->layout())->setStretch(1, 1);
    return box;
}

// The search goes through all descendants, so `note` may be a symbolNote() itself or a widget
// around one, as failure_ is. One such label has to exist, because the result is used without a
// null test.
void setNote(QWidget* note, const QString& text)
{
    note->findChild<QLabel*>(QStringLiteral("text"))->setText(text);
}

// A combo box's entries as they stand: (text, data), the divider as an empty pair.
template <class Entry> bool sameEntries(const QComboBox* box, const std::vector<Entry>& entries)
{
    // Comparing the counts first also keeps the index into `entries` within range in the loop
    // below.
    if (box->count() != int(entries.size()))
        return false;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) != entries[std::size_t(i)].first ||
            box->itemData(i) != entries[std::size_t(i)].second)
            return false;
    return true;
}

// Brings the box to `entries`, leaving it untouched when sameEntries() finds no difference. A
// refill loses the current index, so followLanguages() and followSources() set it again
// afterwards.
template <class Entry> void fill(QComboBox* box, const std::vector<Entry>& entries)
{
    if (sameEntries(box, entries))
        return;
    // Clearing and refilling move the current index; the blocker keeps those passing values from
    // reaching anyone connected to the box.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const Entry& entry : entries) {
        // An entry without text stands for the divider, so a real entry needs a text.
        if (entry.first.isEmpty())
            box->insertSeparator(box->count());
        else
            box->addItem(entry.first, entry.second);
    }
}

} // namespace

// Gives the captions panel a factory for this widget. The session is looked up from the model each
// time the factory runs, so every widget gets the session that belongs to its own model.
void RecordingCaptionsMaking::install()
{
    RecordingCaptionsPanel::setMaking([](RecordingEditorModel& model, QWidget* parent) -> QWidget* {
        return new RecordingCaptionsMaking(model, RecordingCaptioning::of(model), parent);
    });
}

// Replaces the callback for widgets that already exist too, since the button reads it at the click
// and not when it is built.
void RecordingCaptionsMaking::setShowSettings(std::function<void()> show)
{
    showSettings() = std::move(show);
}

RecordingCaptionsMaking::RecordingCaptionsMaking(RecordingEditorModel& model,
                                                 RecordingCaptioning& captioning, QWidget* parent)
    : QWidget(parent), model_(model), captioning_(&captioning)
{
    const bool mac = SystemWords::onMac();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    explanation_ =
        SidebarParts::caption(mac ? tr("Tavelin writes down what is said with this Mac's own "
                                       "speech recognition: the sound never leaves "
                                       "the Mac.")
                                  : tr("Tavelin writes down what is said with this computer's own "
                                       "speech recognition: the sound never "
                                       "leaves the computer."),
                              this);
    column->addWidget(explanation_);

    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("language"));
    language_->setAccessibleName(tr("Language"));
    column->addWidget(SidebarParts::labelled(tr("Language"), language_, this));
    // activated comes only from a choice by the user, not from setCurrentIndex(), so the index
    // that followLanguages() sets is not sent back to the session as a new choice.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        if (captioning_)
            captioning_->setLanguage(language_->itemData(index).toString());
    });

    looking_ = row(this);
    looking_->setObjectName(QStringLiteral("looking"));
    looking_->layout()->addWidget(new BrandSpinner(12, looking_));
    looking_->layout()->addWidget(
        SidebarParts::caption(mac ? tr("Looking for the languages this Mac recognises…")
                                  : tr("Looking for the languages this computer recognises…"),
                              looking_));
    static_cast<QHBoxLayout*>(looking_->layout())->setStretch(1, 1);
    column->addWidget(looking_);
    languageNote_ = SidebarParts::caption(QString(), this);
    languageNote_->setObjectName(QStringLiteral("languageNote"));
    column->addWidget(languageNote_);
    languageWarning_ =
        symbolNote(QStringLiteral("exclamationmark.triangle"), warningInk, this);
    languageWarning_->setObjectName(QStringLiteral("languageWarning"));
    column->addWidget(languageWarning_);

    noSound_ = symbolNote(QStringLiteral("speaker.slash"), QColor(), this);
    noSound_->setObjectName(QStringLiteral("noSound"));
    // This text doesn't depend on the session, so it is set once; followSources() only shows or
    // hides the note.
    setNote(
        noSound_,
        tr("This recording has no sound. Captions can still be typed: + on the Captions track."));
    column->addWidget(noSound_);
    source_ = new QComboBox;
    source_->setObjectName(QStringLiteral("source"));
    source_->setAccessibleName(tr("Listen to"));
    listenRow_ = SidebarParts::labelled(tr("Listen to"), source_, this);
    column->addWidget(listenRow_);
    // The item data carries the kind as an int, put there by followSources(), and is cast back
    // here. Going by the data and not by the index keeps this right whatever order the sources
    // come in.
    connect(source_, &QComboBox::activated, this, [this](int index) {
        if (captioning_)
            captioning_->setSource(RecordingCaptioning::Kind(source_->itemData(index).toInt()));
    });

    QWidget* wordsRow = row(this);
    words_ = SidebarParts::caption(QString(), wordsRow);
    words_->setObjectName(QStringLiteral("words"));
    words_->setWordWrap(false);
    auto* change = new QPushButton(tr("Change…"), wordsRow);
    change->setObjectName(QStringLiteral("changeWords"));
    change->setToolTip(
        tr("Names, brands and addresses to spell right: Settings › Tavelin Capture › Captions"));
    // One point below the button's own font, so it follows the system's size; openSettings_ uses
    // the same font further down.
    QFont small = change->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    change->setFont(small);
    wordsRow->layout()->addWidget(words_);
    static_cast<QHBoxLayout*>(wordsRow->layout())->addStretch(1);
    wordsRow->layout()->addWidget(change);
    column->addWidget(wordsRow);
    connect(change, &QPushButton::clicked, this, [] {
        if (showSettings())
            showSettings()();
    });

    // The state: the progress of a run, the permission prompt, or why the last run failed above
    // the button that starts one.
    making_ = new QWidget(this);
    making_->setObjectName(QStringLiteral("making"));
    auto* makingColumn = new QVBoxLayout(making_);
    makingColumn->setContentsMargins(0, 0, 0, 0);
    makingColumn->setSpacing(6);
    progress_ = new QProgressBar(making_);
    // The bar counts in thousandths, so it moves in steps of 0.1 percent; followState() scales by
    // maximum(), so the range can change here alone.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(6);
    makingColumn->addWidget(progress_);
    QWidget* progressRow = row(making_);
    progressText_ = SidebarParts::caption(QString(), progressRow);
    progressText_->setObjectName(QStringLiteral("progressText"));
    progressText_->setWordWrap(false);
    cancel_ = new QPushButton(tr("Cancel"), progressRow);
    cancel_->setObjectName(QStringLiteral("cancel"));
    progressRow->layout()->addWidget(progressText_);
    static_cast<QHBoxLayout*>(progressRow->layout())->addStretch(1);
    progressRow->layout()->addWidget(cancel_);
    makingColumn->addWidget(progressRow);
    column->addWidget(making_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (captioning_)
            captioning_->cancel();
    });

    asking_ = row(this);
    asking_->setObjectName(QStringLiteral("asking"));
    asking_->layout()->addWidget(new BrandSpinner(12, asking_));
    askingText_ = SidebarParts::caption(mac ? tr("macOS asks for your permission…")
                                            : tr("The system asks for your permission…"),
                                        asking_);
    asking_->layout()->addWidget(askingText_);
    static_cast<QHBoxLayout*>(asking_->layout())->setStretch(1, 1);
    column->addWidget(asking_);

    // A wrapper around the note, so that the text and the settings button show and hide together;
    // the button also has a condition of its own in followState().
    failure_ = new QWidget(this);
    failure_->setObjectName(QStringLiteral("failure"));
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    failureColumn->setSpacing(6);
    failureColumn->addWidget(
        symbolNote(QStringLiteral("exclamationmark.triangle"), warningInk, failure_));
    // The pane of the system's settings that turns recognition on exists only on the Mac.
    openSettings_ = new QPushButton(tr("Open System Settings"), failure_);
    openSettings_->setObjectName(QStringLiteral("openSystemSettings"));
    openSettings_->setFont(small);
    failureColumn->addWidget(openSettings_, 0, Qt::AlignLeft);
    column->addWidget(failure_);
    // Connected on every system, though followState() shows the button only on the Mac. Without an
    // installed platform the click does nothing.
    connect(openSettings_, &QPushButton::clicked, this, [] {
        const QUrl pane(QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_SpeechRecognition"));
        if (platform::Platform* system = platform::Platform::currentIfInstalled())
            system->workspace().openUrl(pane);
    });

    // The suite's prominent button, as wide as the panel.
    create_ = new QPushButton(tr("Create captions"), this);
    create_->setObjectName(QStringLiteral("createCaptions"));
    create_->setIcon(Symbols::icon(QStringLiteral("captions.bubble"), Qt::white));
    create_->setIconSize(QSize(16, 16));
    create_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TavelinPrimaryButtonStyle::apply(create_);
    column->addWidget(create_);
    connect(create_, &QPushButton::clicked, this, &RecordingCaptionsMaking::create);
    firstTime_ = SidebarParts::caption(mac ? tr("The first time, macOS asks you to allow it.")
                                           : tr("The first time, the system asks you to allow it."),
                                       this);
    firstTime_->setObjectName(QStringLiteral("firstTime"));
    column->addWidget(firstTime_);

    // Connected last, because follow() touches nearly every widget made above. The direct call
    // then fills them in, since neither signal has to come before the widget is first shown.
    connect(&captioning, &RecordingCaptioning::changed, this, &RecordingCaptionsMaking::follow);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCaptionsMaking::follow);
    follow();
}

// Reads the entries back from the combo box, so it gives what the user sees. The divider has no
// text and no data and comes out as a pair of empty strings.
std::vector<std::pair<QString, QString>> RecordingCaptionsMaking::languageEntries() const
{
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < language_->count(); ++i)
        entries.emplace_back(language_->itemText(i), language_->itemData(i).toString());
    return entries;
}

// The session is told at each show and not in the constructor, so a widget that is built but stays
// hidden doesn't tell it anything.
void RecordingCaptionsMaking::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (captioning_)
        captioning_->appeared();
}

void RecordingCaptionsMaking::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back from the settings window, the words to recognise may have changed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        follow();
}

// The one way from session to widgets, run by both signals, by the window's activation and once by
// the constructor. It sets everything afresh and remembers nothing between calls, so it can run at
// any time and any number of times.
void RecordingCaptionsMaking::follow()
{
    if (!captioning_)
        return;
    followLanguages();
    followSources();
    const QStringList words = captioning_->captionWords();
    words_->setText(tr("Words to recognise: ") + QLocale().toString(words.size()));
    followState();
}

// Rebuilds the language list and the three lines under it. A missing list means that the languages
// aren't known yet and shows the spinner; an empty list means that none can be recognised and
// leads to a warning.
void RecordingCaptionsMaking::followLanguages()
{
    const RecordingCaptioning& session = *captioning_;
    const std::optional<QStringList>& languages = session.languages();
    const QString& chosen = session.language();
    std::vector<std::pair<QString, QString>> entries{
        {tr("Automatic (system language)"), QString()}};
    // The divider goes in only when languages follow it. With two languages and a choice that is
    // not among them, the entries are: 0 automatic, 1 divider, 2 and 3 the languages, 4 the
    // choice.
    if (languages && !languages->isEmpty()) {
        entries.emplace_back();
        for (const QString& identifier : RecordingCaptionLanguages::sorted(*languages))
            entries.emplace_back(RecordingCaptionLanguages::name(identifier), identifier);
    }
    // A remembered choice stays shown even where it can't be recognised.
    if (!chosen.isEmpty() && (!languages || !languages->contains(chosen)))
        entries.emplace_back(RecordingCaptionLanguages::name(chosen), chosen);
    fill(language_, entries);
    // findData() gives -1 when nothing matches, and the maximum turns that into 0, the automatic
    // entry. An empty `chosen` is the data of that same entry.
    language_->setCurrentIndex(std::max(0, language_->findData(chosen)));

    const bool mac = SystemWords::onMac();
    const std::optional<QString> resolved = session.resolved();
    looking_->setVisible(!languages);
    // Says which language the automatic choice led to, so it shows only while nothing is chosen by
    // name. The note and the warning can't show together: one needs a resolved language, the other
    // needs none.
    languageNote_->setVisible(languages && resolved && chosen.isEmpty());
    if (resolved)
        languageNote_->setText(
            (mac ? tr("Your Mac's language: ") : tr("Your computer's language: ")) +
            RecordingCaptionLanguages::name(*resolved));
    languageWarning_->setVisible(languages && !resolved);
    // With some languages in the list the advice is to pick another; with none there is nothing to
    // pick, so the text points to typing instead.
    if (languages && !resolved) {
        const QString name = RecordingCaptionLanguages::name(session.wanted());
        if (!languages->isEmpty())
            setNote(
                languageWarning_,
                (mac ? tr("This Mac can't recognise %1 on its own. Choose another language above.")
                     : tr("This computer can't recognise %1 on its own. Choose another language "
                          "above."))
                    .arg(name));
        else
            setNote(languageWarning_, mac ? tr("This Mac can't recognise any language on its own. "
                                               "Captions can still be typed: + on "
                                               "the Captions track.")
                                          : tr("This computer can't recognise any language on its "
                                               "own. Captions can still be typed: + "
                                               "on the Captions track."));
    }
}

void RecordingCaptionsMaking::followSources()
{
    const std::vector<RecordingCaptioning::Kind> sources = captioning_->sources();
    noSound_->setVisible(sources.empty());
    // With one source there is nothing to choose, so the row stays hidden; with none, the note
    // about missing sound stands in its place.
    listenRow_->setVisible(sources.size() > 1);
    std::vector<std::pair<QString, int>> entries;
    for (const RecordingCaptioning::Kind kind : sources)
        entries.emplace_back(RecordingCaptioning::label(kind), int(kind));
    fill(source_, entries);
    if (const std::optional<RecordingCaptioning::Kind> chosen = captioning_->chosenSource())
        source_->setCurrentIndex(std::max(0, source_->findData(int(*chosen))));
}

// Shows one of three states: the progress of a run, the wait for permission, or, when settled, the
// button with a possible failure above it. The order matters: focus is read before anything is
// hidden, and given back once visibility and enabling are final.
void RecordingCaptionsMaking::followState()
{
    const RecordingCaptioning& session = *captioning_;
    const Phase& phase = session.phase();
    const bool mac = SystemWords::onMac();
    const bool settled = phase.kind == Phase::Kind::ready || phase.kind == Phase::Kind::failed;
    // The keyboard's focus goes from the button to Cancel and back as they take each other's
    // place, never on to whatever comes next in the window.
    QWidget* focused =
        create_->hasFocus() || cancel_->hasFocus() ? (settled ? create_ : cancel_) : nullptr;
    making_->setVisible(phase.kind == Phase::Kind::making);
    asking_->setVisible(phase.kind == Phase::Kind::asking);
    if (phase.kind == Phase::Kind::making) {
        // A progress that isn't a finite number counts as 0, and the rest is held between 0 and 1.
        // So 0.4567 gives 457 of 1000, and 1.2 gives 1000.
        const double done =
            std::clamp(std::isfinite(phase.progress) ? phase.progress : 0.0, 0.0, 1.0);
        progress_->setValue(int(std::lround(done * progress_->maximum())));
        progressText_->setText(tr("Writing the captions… ") +
                               RecordingCaptionsPanel::percent(done));
    }

    // The failure block: the last run's error, or a refused permission that still stands.
    std::optional<ErrorKind> failed;
    // The last run's error comes first. A standing refusal is reported only in the ready phase, so
    // the user learns of it before starting a run; restricted access is treated like a refusal.
    if (phase.kind == Phase::Kind::failed)
        failed = phase.error.kind;
    else if (phase.kind == Phase::Kind::ready &&
             (session.access() == RecordingSpeechAccess::refused ||
              session.access() == RecordingSpeechAccess::restricted))
        failed = ErrorKind::refused;
    QString why;
    // noLanguage leaves `why` empty, and the empty text then keeps the whole failure block hidden.
    if (failed) {
        switch (*failed) {
        case ErrorKind::failed:
            why = tr("The captions couldn't be made. Try again.");
            break;
        case ErrorKind::unavailable:
            why = mac ? tr("Speech recognition isn't available on this Mac right now. Try again in "
                           "a moment.")
                      : tr("Speech recognition isn't available on this computer right now. Try "
                           "again in a moment.");
            break;
        case ErrorKind::refused:
            why = mac ? tr("Speech recognition is off for Tavelin: turn it on in System Settings › "
                           "Privacy & "
                           "Security › Speech Recognition.")
                      : tr("Speech recognition is off for Tavelin.");
            break;
        case ErrorKind::noLanguage: // the language warning says it
            break;
        }
    }
    failure_->setVisible(settled && !why.isEmpty());
    setNote(failure_, why);
    // `failed` may hold nothing; an empty optional compares unequal to any kind, so the button
    // stays hidden then.
    openSettings_->setVisible(mac && failed == ErrorKind::refused);

    create_->setVisible(settled);
    // A run needs something to listen to and a language to recognise. Without either, the button
    // stays visible but disabled, and the notes above say what is missing.
    create_->setEnabled(!session.isMaking() && !session.sources().empty() &&
                        session.resolved().has_value());
    // Hiding a focused widget makes Qt move the focus on, so it is set again here. A target that
    // is hidden or disabled is passed over.
    if (focused && focused->isVisible() && focused->isEnabled())
        focused->setFocus(Qt::OtherFocusReason);
    firstTime_->setVisible(settled && session.access() == RecordingSpeechAccess::undetermined);
    // Comes last, with the widgets already up to date under the question. This runs on every
    // follow() while the flag is up; askToReplace() itself sees to it that only one box opens.
    if (session.confirmingReplace())
        askToReplace();
}

// Starts a run, or asks first when it would replace edited captions. An edited track whose
// captions are all gone has nothing to lose and starts at once.
void RecordingCaptionsMaking::create()
{
    if (!captioning_ || captioning_->isMaking())
        return;
    const RecordingCaptionTrack track = RecordingCaptionOperations::track(model_);
    // Captions made here and never changed are made again at once; typed ones are asked about.
    if (track.edited && !track.captions.empty()) {
        // Only raises the flag. followState() opens the box, and the answer there lowers the flag
        // and calls start() if it was Replace.
        captioning_->setConfirmingReplace(true);
        return;
    }
    captioning_->start();
}

// Opens the question without waiting for the answer; what follows from it happens in the two
// connections below.
void RecordingCaptionsMaking::askToReplace()
{
    if (replace_)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Replace your captions?"),
                                tr("Replace your captions?"), QMessageBox::NoButton, this);
    box->setInformativeText(tr("You changed these captions by hand. Making them again replaces "
                               "them; Undo brings them back."));
    box->setObjectName(QStringLiteral("replaceCaptions"));
    // The box is made with new and deletes itself once it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* replace = box->addButton(tr("Replace"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("replace"));
    box->addButton(tr("Cancel"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("keep"));
    replace_ = box;
    // The flag goes down before start(), so a follow() set off by the new run doesn't find it
    // still up and ask again. Cancel lowers the flag and leaves the captions as they are.
    connect(box, &QMessageBox::buttonClicked, this, [this, replace](QAbstractButton* clicked) {
        if (!captioning_)
            return;
        captioning_->setConfirmingReplace(false);
        if (clicked == replace)
            captioning_->start();
    });
    // Also lowers the flag when the box closes without a button being clicked; left up, it would
    // bring the question back at the next follow(). After a click this just sets false a second
    // time.
    connect(box, &QDialog::finished, this, [this] {
        if (captioning_)
            captioning_->setConfirmingReplace(false);
    });
    // open() returns at once, unlike exec(), so both connections have to be in place before it.
    box->open();
}
