/*
 * Builds the recorder's settings page and keeps its sections in order. The constructor adds the
 * main section row by row and binds its pickers, switches and stepper to the recording settings
 * through one PrefsBinder; follow functions adjust texts, greying and visibility whenever the tree
 * is published. Sections made elsewhere come in through place, which works out their position from
 * the slots already filled. Pickers turn a position in a fixed array or enum into the stored
 * value, so the order of their entries matters.
 */
#include "settingsui/recording_settings.h"

#include "core/system_words.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

RecordingSettings::RecordingSettings(PrefsStore& store, Services services, QWidget* parent)
    : SettingsForm(parent), services_(std::move(services)), binder_(new PrefsBinder(store, this))
{
    setObjectName(QStringLiteral("recordingSettings"));
    PrefsBinder& bind = *binder_;
    main_ = addSection();
    main_->setObjectName(QStringLiteral("recordingMain"));

    // One name per style even when the service is absent, so that the picker's index and the
    // position in styles stay the same.
    QStringList styleNames;
    for (const RecordingStyle style : styles)
        styleNames << (services_.styleLabel ? services_.styleLabel(style) : QString());
    auto* style = new PickerRow(tr("Recording style"), styleNames);
    style->setObjectName(QStringLiteral("style"));
    style_ = style->picker();
    main_->addRow(style);
    bind.bindIndex(
        style_,
        [](const AppPrefs& config) {
            const auto* at = std::find(styles.begin(), styles.end(), config.recording.style);
            return at == styles.end() ? -1 : int(at - styles.begin());
        },
        [](AppPrefs& config, int index) { config.recording.style = styles[std::size_t(index)]; });
    explanation_ = main_->addCaption(QString());
    explanation_->setObjectName(QStringLiteral("styleExplanation"));
    bind.follow([this](const AppPrefs& config) {
        explanation_->setText(services_.styleExplanation
                                  ? services_.styleExplanation(config.recording.style)
                                  : QString());
    });

    // Both styles record in this format when they record quickly; it stays usable in both.
    auto* format = new PickerRow(tr("Format (Quick)"),
                                 {tr("MP4 video"), tr("Animated GIF (no sound)")});
    format->setObjectName(QStringLiteral("format"));
    format_ = format->picker();
    main_->addRow(format);
    // The index is cast straight to the enum and back, so the entries above must stand in the
    // order of its values.
    bind.bindIndex(
        format_, [](const AppPrefs& config) { return int(config.recording.format); },
        [](AppPrefs& config, int index) { config.recording.format = RecordingFormat(index); });

    // The pointer to member lets one getter and one setter serve any of the switches; it is
    // captured by value because the bindings outlive this constructor.
    const auto toggle = [&](const QString& name, const QString& title, bool RecordingPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        main_->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.recording.*field; },
            [field](AppPrefs& config, bool on) { config.recording.*field = on; });
        return row;
    };
    ToggleRow* audio = toggle(QStringLiteral("systemAudio"),
                              SystemWords::onMac() ? tr("Mac audio") : tr("Computer audio"),
                              &RecordingPrefs::systemAudio);
    ToggleRow* voice = toggle(QStringLiteral("microphone"), tr("Microphone (voice-over)"),
                              &RecordingPrefs::microphone);
    systemAudio_ = audio->toggle();
    microphone_ = voice->toggle();
    // Greyed out, their values kept, while nothing would be heard.
    bind.follow([audio, voice](const AppPrefs& config) {
        const bool applies = soundApplies(config.recording);
        // Disabling the row also disables the switch inside it.
        audio->setEnabled(applies);
        voice->setEnabled(applies);
    });
    // No system here asks before a camera is opened: the switch is the setting alone.
    camera_ = toggle(QStringLiteral("camera"), tr("Camera"), &RecordingPrefs::camera)->toggle();
    showCursor_ = toggle(QStringLiteral("showCursor"), tr("Show the pointer"),
                         &RecordingPrefs::showCursor)
                      ->toggle();

    QStringList rates;
    for (const int rate : frameRates)
        rates << QString::number(rate);
    auto* fps = new PickerRow(tr("Frames per second (Quick)"), rates);
    fps->setObjectName(QStringLiteral("fps"));
    fps_ = fps->picker();
    main_->addRow(fps);
    // A rate the file holds that is none of the four shows no choice.
    bind.bindIndex(
        fps_,
        [](const AppPrefs& config) {
            // A stored 60 gives index 2, and choosing index 2 stores 60; a stored 25 gives -1.
            const auto* at = std::find(frameRates.begin(), frameRates.end(), config.recording.fps);
            return at == frameRates.end() ? -1 : int(at - frameRates.begin());
        },
        [](AppPrefs& config, int index) { config.recording.fps = frameRates[std::size_t(index)]; });

    // The title stays empty here because the follow below writes it together with the current
    // width.
    gifWidth_ = new StepperRow(QString(), gifWidthMinimum, gifWidthMaximum, gifWidthStep);
    gifWidth_->setObjectName(QStringLiteral("gifMaxWidth"));
    main_->addRow(gifWidth_);
    bind.bindValue(
        gifWidth_->stepper(),
        [](const AppPrefs& config) { return int(config.recording.gifMaxWidth); },
        [](AppPrefs& config, int width) { config.recording.gifMaxWidth = width; });
    bind.follow([this](const AppPrefs& config) {
        gifWidth_->titleLabel()->setText(
            tr("Max GIF width: %1 px").arg(config.recording.gifMaxWidth));
        // The row already belongs to the section by now; shown without a parent it would open as a
        // window of its own.
        gifWidth_->setVisible(config.recording.format == RecordingFormat::gif);
    });

    openRecorder_ = new QPushButton(tr("Open the recorder"));
    openRecorder_->setObjectName(QStringLiteral("openRecorder"));
    connect(openRecorder_, &QPushButton::clicked, this, [this] {
        if (services_.openRecorder)
            services_.openRecorder();
    });
    main_->addRow(SettingsStyle::buttonLine({openRecorder_}));
}

bool RecordingSettings::soundApplies(const RecordingPrefs& prefs)
{
    // Quick with GIF is the one pair without sound: quick with MP4 and the editor style with GIF
    // both give true.
    return !(prefs.style == RecordingStyle::quick && prefs.format == RecordingFormat::gif);
}

void RecordingSettings::place(Slot slot, QWidget* section)
{
    // Placing the same widget again must stop here, as the next step would delete it.
    if (!section || this->section(slot) == section)
        return;
    // Deleted at once, not later, so that it has left the layout before the new index is used.
    delete this->section(slot);
    sections_[slot] = section;
    // After the main section and every placed section of an earlier slot.
    int index = 1;
    // The map is sorted by slot. With camera and library placed, captions gets index 2: past the
    // main section and camera, before library. An entry whose widget was deleted elsewhere takes
    // no place in the layout and is not counted.
    for (const auto& [placed, widget] : sections_) {
        if (placed >= slot)
            break;
        if (widget)
            ++index;
    }
    insertSection(index, section);
}

QWidget* RecordingSettings::section(Slot slot) const
{
    const auto at = sections_.find(slot);
    // Null both for a slot never filled and for one whose widget has since been deleted.
    return at == sections_.end() ? nullptr : at->second.data();
}
