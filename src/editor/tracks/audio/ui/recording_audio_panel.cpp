/*
 * Builds a scrolling column of sound controls once, in the constructor, and afterwards shows,
 * hides and refills those same widgets. Control runs in a loop: a widget's signal asks the model
 * for a change, the model's signals call refresh, and refresh reads the mix back into the widgets.
 * The row builders append what they make to volumes_, offsets_, fades_ and cleanups_, which
 * refresh walks. While refresh writes, refreshing_ is set, so that the signals its own writes
 * cause are not taken for edits. Drags send live changes, which endChange closes on release.
 */
#include "editor/tracks/audio/ui/recording_audio_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/elided_line.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "core/system_words.h"
#include "editor/ui/controls/recording_centred_slider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The volume sliders move by tenths of a decibel and the fade sliders by hundredths of a
// second, so that the snapping decides where they rest.
constexpr double volumeScale = 10;
// The fade slider thus has 5 × 100 = 500 steps. Step 137 is 1.37 s, which snappedFade turns into
// 1.4 s.
constexpr double fadeScale = 100;

using SidebarParts::caption;
using SidebarParts::secondaryInk;

// A value text: caption size, digits of one width, to the right in a box `width` wide (as wide
// as its text when 0).
QLabel* valueText(const QString& name, int width, QWidget* parent)
{
    QLabel* label = caption(QString(), parent);
    label->setWordWrap(false);
    label->setFont(BrandFonts::equalDigits(label->font()));
    label->setObjectName(name);
    if (width > 0)
        label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout* rowLayout(QWidget* row, int spacing)
{
    // Giving the layout its widget here also installs it, so a row widget can go through this
    // function just once.
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

// A row with a menu of one reset entry, "reset-<key>".
void addReset(QWidget* row, const QString& key, const QString& text, std::function<void()> reset)
{
    // The menu is a child of the row and goes with it, and so do both connections.
    auto* menu = new QMenu(row);
    QAction* action = menu->addAction(text);
    action->setObjectName(QStringLiteral("reset-") + key);
    QObject::connect(action, &QAction::triggered, row, std::move(reset));
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the row's own coordinates, while popup wants screen ones. popup returns
    // at once and does not wait for a choice.
    QObject::connect(row, &QWidget::customContextMenuRequested, menu,
                     [row, menu](const QPoint& at) { menu->popup(row->mapToGlobal(at)); });
}

double halvesAway(double value)
{
    return std::round(value); // std::round takes halves away from zero
}

} // namespace

RecordingAudioPanel::RecordingAudioPanel(RecordingEditorModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model)
{
    setObjectName(QStringLiteral("audioPanel"));
    // The body follows the width of the view. With the horizontal bar off, a body of fixed size
    // could be cut at the right with no way to reach the rest.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);

    microphoneSection_ = section(QStringLiteral("microphone"), tr("Microphone"), body);
    {
        // The cast is unchecked: it relies on SidebarParts::section giving its box a QVBoxLayout.
        auto* inner = static_cast<QVBoxLayout*>(microphoneSection_->layout());
        inner->addWidget(volumeRow(Source::microphone, tr("Microphone"), microphoneSection_));
        auto* picker = new QWidget(microphoneSection_);
        QHBoxLayout* line = rowLayout(picker, 0);
        auto* group = new QButtonGroup(picker);
        // One button stays down at a time, and a click on the one already down does not release
        // it.
        group->setExclusive(true);
        using Cleanup = RecordingAudioMix::Cleanup;
        for (const Cleanup cleanup : {Cleanup::off, Cleanup::light, Cleanup::strong}) {
            auto* button = new QPushButton(RecordingAudioMix::cleanupLabel(cleanup), picker);
            button->setObjectName(QStringLiteral("cleanup-") +
                                  RecordingAudioMix::cleanupName(cleanup));
            button->setCheckable(true);
            group->addButton(button);
            line->addWidget(button, 1);
            cleanups_.emplace_back(cleanup, button);
            // clicked comes from the user pressing the button and not from the setChecked calls in
            // refresh.
            connect(button, &QPushButton::clicked, this, [this, cleanup] {
                if (!refreshing_)
                    model_.changeAudio(
                        false, [cleanup](RecordingAudioMix& mix) { mix.cleanup = cleanup; });
            });
        }
        inner->addWidget(labelled(tr("Voice cleanup"), picker, microphoneSection_));
        inner->addWidget(caption(
            SystemWords::onMac()
                ? tr("Less background noise and a more even voice, worked out on this Mac.")
                : tr("Less background noise and a more even voice, worked out on this computer."),
            microphoneSection_));
    }
    column->addWidget(microphoneSection_);

    const QString systemSound = SystemWords::onMac() ? tr("Mac sound") : tr("Computer sound");
    soundSection_ = section(QStringLiteral("sound"), systemSound, body);
    soundSection_->layout()->addWidget(volumeRow(Source::sound, systemSound, soundSection_));
    column->addWidget(soundSection_);

    videoSection_ = section(QStringLiteral("video"), tr("Video sound"), body);
    videoSection_->layout()->addWidget(volumeRow(Source::video, tr("Video sound"), videoSection_));
    column->addWidget(videoSection_);

    musicSection_ = section(QStringLiteral("music"), tr("Audio track"), body);
    musicSection_->layout()->addWidget(buildMusic(musicSection_));
    column->addWidget(musicSection_);

    syncSection_ = section(QStringLiteral("sync"), tr("Sync"), body);
    syncSection_->layout()->addWidget(buildSync(syncSection_));
    column->addWidget(syncSection_);

    column->addStretch(1);
    // The scroll area takes ownership of the body here, once the column is complete.
    setWidget(body);

    // Connected after the widgets are built, because refresh uses the section, row and music
    // pointers without testing them. The direct call that follows fills the panel from the model's
    // present state, without waiting for a signal.
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingAudioPanel::refresh);
    connect(&model_, &RecordingEditorModel::loadEnded, this, &RecordingAudioPanel::refresh);
    connect(&model_, &RecordingEditorModel::musicProblemChanged, this,
            &RecordingAudioPanel::refresh);
    refresh();
}

double RecordingAudioPanel::snappedVolume(double decibels)
{
    // Rounding alone would give 1 from 0.5 dB on; this makes the stop at 0 wider. Slider step 7 is
    // 0.7 dB and gives 0, step 8 gives 1, and step −25 gives −3.
    if (std::abs(decibels) < 0.75)
        return 0;
    return halvesAway(decibels);
}

double RecordingAudioPanel::snappedFade(double seconds)
{
    // For example 1.24 becomes 12.4, then 12, and gives 1.2; 1.25 becomes 12.5, then 13, and gives
    // 1.3.
    return halvesAway(seconds * 10) / 10;
}

QString RecordingAudioPanel::fadeText(double seconds)
{
    return QLocale().toString(seconds, 'f', 1) + QStringLiteral(" s");
}

QWidget* RecordingAudioPanel::section(const QString& name, const QString& title, QWidget* parent)
{
    QWidget* box = SidebarParts::section(title, parent);
    box->setObjectName(QStringLiteral("section-") + name);
    return box;
}

QWidget* RecordingAudioPanel::labelled(const QString& label, QWidget* content, QWidget* parent)
{
    return SidebarParts::labelled(label, content, parent);
}

// Returns a copy, so writing to the result changes nothing in the mix; changes go through
// changeSource. Without music the music row gets a default source, because refresh fills that row
// even while its section is hidden.
RecordingAudioSource RecordingAudioPanel::sourceOf(const RecordingAudioMix& mix, Source source)
{
    switch (source) {
    case Source::microphone:
        return mix.microphone;
    case Source::sound:
        return mix.sound;
    case Source::video:
        return mix.video;
    case Source::music:
        return mix.music ? mix.music->level : RecordingAudioSource{};
    }
    return {};
}

double RecordingAudioPanel::offsetOf(const RecordingAudioMix& mix, Offset which)
{
    switch (which) {
    case Offset::microphone:
        return mix.microphone.offset;
    case Offset::sound:
        return mix.sound.offset;
    case Offset::camera:
        return mix.cameraOffset;
    }
    return 0;
}

void RecordingAudioPanel::changeSource(Source source, bool live,
                                       const std::function<void(RecordingAudioSource&)>& change)
{
    // The music's level lies inside an optional part of the mix and has its own entry in the
    // model, which hands over the music itself rather than the mix.
    if (source == Source::music) {
        model_.changeMusic(live, [&change](RecordingMusic& music) { change(music.level); });
        return;
    }
    // Both lambdas hold `change` by reference, and this one `source` too, so they are valid just
    // as long as this call: the model has to run them before it returns.
    model_.changeAudio(live, [&](RecordingAudioMix& mix) {
        change(source == Source::microphone ? mix.microphone
               : source == Source::sound    ? mix.sound
                                            : mix.video);
    });
}

void RecordingAudioPanel::changeOffset(Offset which, bool live, double value)
{
    // The conditional picks the member itself, not a copy of its value, so the assignment lands in
    // the mix. Here the captures are by value.
    model_.changeAudio(live, [which, value](RecordingAudioMix& mix) {
        (which == Offset::microphone ? mix.microphone.offset
         : which == Offset::sound    ? mix.sound.offset
                                     : mix.cameraOffset) = value;
    });
}

namespace {
// Takes an int because Source is private to the panel and cannot be named here. The strings stand
// in the order of the enumerators and the index is not checked: a new Source needs its string at
// the same place.
QString sourceKey(int source)
{
    static const char* const keys[] = {"microphone", "sound", "video", "music"};
    return QString::fromLatin1(keys[source]);
}
// As with sourceKey, the order must be that of the enum Offset. Its third entry is the camera,
// where Source has the video.
QString offsetKey(int which)
{
    static const char* const keys[] = {"microphone", "sound", "camera"};
    return QString::fromLatin1(keys[which]);
}
} // namespace

// Makes the row for one source and records its widgets in volumes_. The row stays empty of values
// until refresh fills it. The key goes into the object names, so there can be one row for each
// source.
QWidget* RecordingAudioPanel::volumeRow(Source source, const QString& name, QWidget* parent)
{
    const QString key = sourceKey(int(source));
    auto* row = new QWidget(parent);
    QHBoxLayout* line = rowLayout(row, 8);
    auto* mute = new QToolButton(row);
    mute->setObjectName(QStringLiteral("mute-") + key);
    mute->setAutoRaise(true);
    mute->setFixedWidth(18);
    mute->setIconSize(QSize(16, 16));
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("slider-") + key);
    // In tenths of a decibel this is −600 to 120. refresh clamps to the same limits, so a change
    // here has to be made there too.
    slider->setRange(int(-60 * volumeScale), int(12 * volumeScale));
    slider->setAccessibleName(name);
    QLabel* text = valueText(QStringLiteral("value-") + key, 52, row);
    line->addWidget(mute);
    line->addWidget(slider, 1);
    line->addWidget(text);
    volumes_.push_back({source, mute, slider, text});

    // The button holds no state of its own: the flag in the mix is flipped, and refresh then
    // chooses the icon. The volume is left as it was, so it is back when the source is unmuted.
    connect(mute, &QToolButton::clicked, this, [this, source] {
        changeSource(source, false,
                     [](RecordingAudioSource& level) { level.muted = !level.muted; });
    });
    connect(slider, &QSlider::valueChanged, this, [this, source, slider](int step) {
        // setValue in refresh arrives here as well. Without this test a stored 3.4 dB would be set
        // as step 34, snapped, and written back as 3 dB merely by being shown.
        if (refreshing_)
            return;
        const double volume = snappedVolume(step / volumeScale);
        // A drag is one step once let go; a key or a click on the groove is one at once.
        changeSource(source, slider->isSliderDown(),
                     [volume](RecordingAudioSource& level) { level.volume = volume; });
    });
    // Closes the live change of the drag. Qt also sends this after a press on the handle that
    // moved nothing, so endChange can come without a change before it.
    connect(slider, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    // Sets the volume alone; a muted source stays muted.
    addReset(row, key, tr("Reset to 0 dB"), [this, source] {
        changeSource(source, false, [](RecordingAudioSource& level) { level.volume = 0; });
    });
    return row;
}

QWidget* RecordingAudioPanel::offsetRow(Offset which, const QString& name, QWidget* parent)
{
    const QString key = offsetKey(int(which));
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("offsetRow-") + key);
    QHBoxLayout* line = rowLayout(row, 6);
    // Offsets are in seconds: one second either way, in steps of 10 ms. The stepper below must
    // keep the same range and step, since refresh sets both from one value.
    auto* slider = new RecordingCentredSlider(-1, 1, 0.01, row);
    slider->setObjectName(QStringLiteral("offset-") + key);
    slider->setAccessibleName(name);
    slider->setSpoken(&RecordingAudioMix::offsetText);
    QLabel* text = valueText(QStringLiteral("offsetValue-") + key, 64, row);
    auto* stepper = new QDoubleSpinBox(row);
    stepper->setObjectName(QStringLiteral("offsetStep-") + key);
    stepper->setRange(-1, 1);
    stepper->setSingleStep(0.01);
    stepper->setDecimals(2);
    // Without this each typed digit would count as a value, and so as a change of its own.
    stepper->setKeyboardTracking(false);
    // Only its arrows show: the value stands beside it.
    stepper->setFixedWidth(18);
    // The number field is a child that the spin box makes for itself, so it has to be looked up.
    if (auto* field = stepper->findChild<QLineEdit*>())
        field->hide();
    stepper->setToolTip(tr("10 ms earlier or later"));
    stepper->setAccessibleName(name);
    line->addWidget(slider, 1);
    line->addWidget(text);
    line->addWidget(stepper);

    // Each movement is sent as a live change, and `ended` closes them together.
    connect(slider, &RecordingCentredSlider::changed, this,
            [this, which](double value) { changeOffset(which, true, value); });
    connect(slider, &RecordingCentredSlider::ended, this, [this] { model_.endChange(); });
    connect(stepper, &QDoubleSpinBox::valueChanged, this, [this, which](double value) {
        // The stepper keeps two decimals, so showing a stored 0.123 sets it to 0.12 and signals a
        // change. Without this test that rounded value would replace the stored one.
        if (!refreshing_)
            changeOffset(which, false, value);
    });
    addReset(row, QStringLiteral("offset-") + key, tr("Reset to 0 ms"),
             [this, which] { changeOffset(which, false, 0); });
    // The block is still null: it is the labelled box round this row, which the caller makes next
    // and must enter before refresh runs, since refresh uses it untested.
    offsets_.push_back({which, nullptr, slider, text, stepper});
    return row;
}

QWidget* RecordingAudioPanel::fadeRow(bool in, QWidget* parent)
{
    const QString key = in ? QStringLiteral("fadeIn") : QStringLiteral("fadeOut");
    auto* row = new QWidget(parent);
    QHBoxLayout* line = rowLayout(row, 8);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("slider-") + key);
    slider->setRange(0, int(5 * fadeScale));
    slider->setAccessibleName(in ? tr("Fade in") : tr("Fade out"));
    QLabel* text = valueText(QStringLiteral("value-") + key, 52, row);
    line->addWidget(slider, 1);
    line->addWidget(text);
    // `in` tells refresh and the handler below which of the two fades this row belongs to.
    fades_.push_back({in, slider, text});
    connect(slider, &QSlider::valueChanged, this, [this, in, slider](int step) {
        // The same guard as in the volume rows: a stored 1.25 s must not become 1.3 s by being
        // shown.
        if (refreshing_)
            return;
        const double seconds = snappedFade(step / fadeScale);
        // Live while the handle is held, otherwise a finished change. The value is captured by
        // copy, already snapped, so the mix receives tenths of a second.
        model_.changeMusic(slider->isSliderDown(), [in, seconds](RecordingMusic& music) {
            (in ? music.fadeIn : music.fadeOut) = seconds;
        });
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    return row;
}

// Runs whether or not the recording has music. Name, length, problem and note are made without
// text here and filled by refresh once the mix has music.
QWidget* RecordingAudioPanel::buildMusic(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* nameRow = new QWidget(box);
    QHBoxLayout* line = rowLayout(nameRow, 6);
    auto* note = new QLabel(nameRow);
    note->setPixmap(
        Symbols::pixmap(QStringLiteral("music.note"), 14, secondaryInk(box), devicePixelRatioF()));
    // Eliding in the middle keeps both ends of a long name in view. The name takes the spare width
    // and gives way first, while the length beside it keeps the width of its text.
    musicName_ = new ElidedLine(Qt::ElideMiddle, nameRow);
    musicName_->setObjectName(QStringLiteral("musicName"));
    musicLength_ = valueText(QStringLiteral("musicLength"), 0, nameRow);
    line->addWidget(note);
    line->addWidget(musicName_, 1);
    line->addSpacing(4);
    line->addWidget(musicLength_);
    column->addWidget(nameRow);

    musicProblem_ = new QWidget(box);
    musicProblem_->setObjectName(QStringLiteral("musicProblem"));
    {
        QHBoxLayout* problemLine = rowLayout(musicProblem_, 4);
        const QColor orange(0xF0, 0x8A, 0x24);
        auto* symbol = new QLabel(musicProblem_);
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), 12,
                                          orange, devicePixelRatioF()));
        symbol->setAlignment(Qt::AlignTop);
        musicProblemText_ = caption(QString(), musicProblem_);
        // palette() gives a constant reference, so the colour is changed in a copy that is then
        // set on the label.
        QPalette palette = musicProblemText_->palette();
        palette.setColor(QPalette::WindowText, orange);
        musicProblemText_->setPalette(palette);
        problemLine->addWidget(symbol);
        problemLine->addWidget(musicProblemText_, 1);
    }
    column->addWidget(musicProblem_);

    column->addWidget(volumeRow(Source::music, tr("Audio track"), box));
    column->addWidget(labelled(tr("Fade in"), fadeRow(true, box), box));
    column->addWidget(labelled(tr("Fade out"), fadeRow(false, box), box));

    // The check box and its note share one widget, so that refresh can hide them together when
    // there is no microphone.
    duckingBlock_ = new QWidget(box);
    {
        auto* duckingColumn = new QVBoxLayout(duckingBlock_);
        duckingColumn->setContentsMargins(0, 0, 0, 0);
        duckingColumn->setSpacing(4);
        ducking_ = new QCheckBox(tr("Lower music while I speak"), duckingBlock_);
        ducking_->setObjectName(QStringLiteral("ducking"));
        duckingNote_ = caption(QString(), duckingBlock_);
        duckingNote_->setObjectName(QStringLiteral("duckingNote"));
        duckingColumn->addWidget(ducking_);
        duckingColumn->addWidget(duckingNote_);
        // Unlike clicked, toggled is also sent when refresh calls setChecked, hence the test of
        // refreshing_.
        connect(ducking_, &QCheckBox::toggled, this, [this](bool on) {
            if (!refreshing_)
                model_.changeMusic(false, [on](RecordingMusic& music) { music.ducking = on; });
        });
    }
    column->addWidget(duckingBlock_);

    auto* buttons = new QWidget(box);
    QHBoxLayout* buttonLine = rowLayout(buttons, 8);
    auto* replace = new QPushButton(tr("Replace…"), buttons);
    replace->setObjectName(QStringLiteral("replaceMusic"));
    auto* remove = new QPushButton(tr("Remove"), buttons);
    remove->setObjectName(QStringLiteral("removeMusic"));
    QPalette palette = remove->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xD9, 0x30, 0x25));
    remove->setPalette(palette);
    for (QPushButton* button : {replace, remove}) {
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() - 1);
        button->setFont(font);
        buttonLine->addWidget(button);
    }
    buttonLine->addStretch(1);
    connect(replace, &QPushButton::clicked, this, [this] { model_.chooseMusic(); });
    connect(remove, &QPushButton::clicked, this, [this] { model_.deleteMusicTrack(); });
    column->addWidget(buttons);
    return box;
}

QWidget* RecordingAudioPanel::buildSync(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(caption(tr("When a sound or the camera comes a little before or after the "
                                 "screen: move it later (+) or earlier (−)."),
                              box));
    // This is the order on screen. It is free to change, because refresh finds each row's value
    // and visibility by its `which`, not by its position.
    const std::pair<Offset, QString> rows[] = {
        {Offset::microphone, tr("Microphone")},
        {Offset::sound, SystemWords::onMac() ? tr("Mac sound") : tr("Computer sound")},
        {Offset::camera, tr("Camera")}};
    for (const auto& [which, name] : rows) {
        QWidget* block = labelled(name, offsetRow(which, name, box), box);
        // offsetRow has already run, as an argument of labelled, so its entry is the last one in
        // offsets_. Adding another row between these two lines would give the block to the wrong
        // entry.
        offsets_.back().block = block;
        column->addWidget(block);
    }
    resetSync_ = new QPushButton(tr("Reset the sync"), box);
    resetSync_->setObjectName(QStringLiteral("resetSync"));
    QFont font = resetSync_->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    resetSync_->setFont(font);
    connect(resetSync_, &QPushButton::clicked, this, [this] { model_.resetSync(); });
    auto* resetLine = new QHBoxLayout;
    resetLine->addWidget(resetSync_);
    resetLine->addStretch(1);
    column->addLayout(resetLine);
    return box;
}

void RecordingAudioPanel::refresh()
{
    // Set before the first write to a widget and cleared after the last. A return added in between
    // would leave it set, and the guarded controls would then ignore the user.
    refreshing_ = true;
    // One copy serves the whole pass, so the rows, the music and the sync values agree with each
    // other.
    const RecordingAudioMix mix = model_.audioMix();
    using Kind = RecordingProject::Track::Kind;
    // Before the media is there this is false for each kind, so those sections stay hidden; the
    // refresh on loadEnded then brings them out.
    auto present = [this](Kind kind) {
        const std::optional<RecordingMedia>& media = model_.media();
        return media && std::any_of(media->sounds.begin(), media->sounds.end(),
                                    [kind](const RecordingMedia::Sound& sound) {
                                        return sound.kind == kind;
                                    });
    };
    const bool microphone = present(Kind::microphone);
    const bool sound = present(Kind::sound);
    // The video section stands for tracks of the kind `audio`.
    const bool video = present(Kind::audio);
    const bool camera = model_.hasCameraTrack();
    microphoneSection_->setVisible(microphone);
    soundSection_->setVisible(sound);
    videoSection_->setVisible(video);
    // Music belongs to the edits and not to the recorded tracks, so the mix decides here and not
    // the media.
    musicSection_->setVisible(mix.music.has_value());
    // The video's sound has no offset row, so a recording with nothing but that shows no sync
    // section.
    syncSection_->setVisible(microphone || sound || camera);

    const QColor secondary = secondaryInk(this);
    for (const VolumeRow& row : volumes_) {
        const RecordingAudioSource level = sourceOf(mix, row.source);
        row.mute->setIcon(Symbols::icon(level.muted ? QStringLiteral("speaker.slash.fill")
                                                    : QStringLiteral("speaker.wave.2.fill"),
                                        level.muted ? QColor(0xE5, 0x39, 0x35) : secondary));
        row.mute->setToolTip(level.muted ? tr("Hear this source again") : tr("Mute this source"));
        row.mute->setAccessibleName(level.muted ? tr("Unmute") : tr("Mute"));
        // A muted slider keeps its place but cannot be moved.
        row.slider->setEnabled(!level.muted);
        // A handle being dragged is left alone: setting it to the snapped value would pull it away
        // from the pointer. Otherwise the volume is clamped to the slider's range, so −75 dB rests
        // at step −600 while the text still gives the stored value.
        if (!row.slider->isSliderDown())
            row.slider->setValue(
                int(std::lround(std::clamp(level.volume, -60.0, 12.0) * volumeScale)));
        row.text->setText(level.muted ? tr("Muted") : RecordingAudioMix::volumeText(level.volume));
    }
    // In an exclusive group Qt ignores setChecked(false) on the checked button, but checking
    // another one releases it, so the loop ends right in whatever order the buttons come.
    for (const auto& [cleanup, button] : cleanups_)
        button->setChecked(mix.cleanup == cleanup);

    // Indexed by the enum Offset below, so the order has to be microphone, sound, camera.
    const bool rowShown[] = {microphone, sound, camera};
    for (const OffsetRow& row : offsets_) {
        const double offset = offsetOf(mix, row.which);
        // Hiding the block takes the label away together with the controls.
        row.block->setVisible(rowShown[int(row.which)]);
        row.slider->setValue(offset);
        row.text->setText(RecordingAudioMix::offsetText(offset));
        row.stepper->setValue(offset);
    }
    // Offered as soon as one of the three offsets differs from 0, whether or not that offset's row
    // is shown.
    resetSync_->setVisible(mix.microphone.offset != 0 || mix.sound.offset != 0 ||
                           mix.cameraOffset != 0);

    // Without music these widgets keep their former contents, unseen because their section is
    // hidden.
    if (mix.music) {
        const RecordingMusic& music = *mix.music;
        musicName_->setText(music.name.isEmpty() ? tr("Audio file") : music.name);
        // The length shown runs between the music's `from` and `to`: 5 to 65 gives 60.
        musicLength_->setText(RecordingMusic::lengthText(music.to - music.from));
        const std::optional<RecordingMusicFiles::Problem> problem = model_.musicFileProblem();
        musicProblem_->setVisible(problem.has_value());
        if (problem)
            musicProblemText_->setText(RecordingMusicFiles::text(*problem));
        for (const FadeRow& row : fades_) {
            const double seconds = row.in ? music.fadeIn : music.fadeOut;
            // As with the volumes, a held handle is not moved. A stored fade of 8 s puts the
            // handle at the end, step 500, while the text says 8 s.
            if (!row.slider->isSliderDown())
                row.slider->setValue(int(std::lround(std::clamp(seconds, 0.0, 5.0) * fadeScale)));
            row.text->setText(fadeText(seconds));
        }
        // Hiding the choice leaves music.ducking as it is.
        duckingBlock_->setVisible(microphone);
        ducking_->setChecked(music.ducking);
        // A microphone at −60 dB, the left end of its slider, or at a volume that is not finite
        // counts as muted here. This changes the note alone; the check box keeps its state.
        const bool audible = !mix.microphone.muted && std::isfinite(mix.microphone.volume) &&
                             mix.microphone.volume > -60;
        duckingNote_->setText(audible ? tr("12 dB lower while the microphone hears your voice.")
                                      : tr("The microphone is muted: the music stays as it is."));
    }
    // Cleared once the last control is set; what follows touches layouts and sends no values.
    refreshing_ = false;
    // Lines shown or hidden and texts rewrapped: the column is measured anew, from the inside.
    for (QWidget* section :
         {microphoneSection_, soundSection_, videoSection_, musicSection_, syncSection_})
        for (QLayout* inner : section->findChildren<QLayout*>())
            inner->invalidate();
    // The outermost layout comes last, so it asks for sizes that the inner ones have already
    // dropped from their caches.
    if (QWidget* body = widget(); body && body->layout())
        body->layout()->invalidate();
}
