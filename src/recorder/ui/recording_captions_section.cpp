/*
 * Builds the group box with a plain text editor for caption words and ties it to the stored list.
 * Until the first edit, data runs from the store to the editor; from then on it runs only from the
 * editor to the store. A flag shared by the two lambdas marks the switch.
 */
#include "recorder/ui/recording_captions_section.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settings/recording_caption_hints.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The field's own ground: a rounded box in the text background, outlined faintly.
class WordsGround final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.15f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(palette().color(QPalette::Base));
        // The half-pixel inset centres the one-wide outline on the edge pixels; without it half of
        // the line would fall outside the widget and be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

namespace RecordingCaptionsSection {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RecordingCaptionsSection", text);
}

} // namespace

QGroupBox* make(PrefsStore& store)
{
    const QPointer<PrefsStore> settings(&store);
    auto* box = new QGroupBox(tr("Captions"));
    box->setObjectName(QStringLiteral("recordingCaptionsSection"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(6);
    column->addWidget(new QLabel(tr("Words to recognise"), box));

    auto* ground = new WordsGround(box);
    ground->setFixedHeight(70);
    auto* inside = new QVBoxLayout(ground);
    inside->setContentsMargins(4, 4, 4, 4);
    auto* words = new QPlainTextEdit(ground);
    words->setObjectName(QStringLiteral("captionWords"));
    words->setAccessibleName(tr("Words to recognise"));
    words->setFrameShape(QFrame::NoFrame);
    // The editor must not paint a background of its own, or it would cover the rounded ground
    // drawn by its parent.
    words->viewport()->setAutoFillBackground(false);
    words->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QFont font = BrandFonts::system(12, QFont::Normal, words->font());
    words->setFont(font);
    inside->addWidget(words);
    column->addWidget(ground);

    // May be null when no platform is installed; the text then speaks of a computer.
    const platform::Platform* system = platform::Platform::currentIfInstalled();
    auto* note = new QLabel(
        system && system->systemInfo().isMac()
            ? tr("Names, brands or web addresses the captions should spell right, one per line "
                 "(100 at most). They stay on this Mac.")
            : tr("Names, brands or web addresses the captions should spell right, one per line "
                 "(100 at most). They stay on this computer."),
        box);
    note->setWordWrap(true);
    note->setFont(TextStyles::font(TextStyle::caption, note->font()));
    TavelinColors::inkSecondary(note);
    column->addWidget(note);

    // The stored list until the user types; from then on, what was typed.
    auto typed = std::make_shared<bool>(false);
    // The flag is held through a shared pointer because both lambdas use it after `make` has
    // returned.
    auto showStored = [settings, words, typed] {
        if (!settings || *typed)
            return;
        // One word per line: a stored list of "a" and "b" shows as two lines. If the text already
        // matches, it is left alone, as setting it again would reset the cursor and the undo
        // history.
        const QString stored = settings->config().recording.captionWords.join(QLatin1Char('\n'));
        if (words->toPlainText() == stored)
            return;
        // Without the blocker `setPlainText` would emit `textChanged`, the handler below would
        // take it for typing, and the editor would stop following the store.
        const QSignalBlocker quiet(words);
        words->setPlainText(stored);
    };
    showStored();
    QObject::connect(&store, &PrefsStore::configChanged, box, showStored);
    QObject::connect(words, &QPlainTextEdit::textChanged, box, [settings, words, typed] {
        *typed = true;
        if (!settings)
            return;
        const QStringList parsed = RecordingCaptionHints::parse(words->toPlainText());
        if (parsed == settings->config().recording.captionWords)
            return;
        // The flag is already set here, so a `configChanged` caused by this write makes
        // `showStored` return early and the parsed list does not replace the text under the user's
        // cursor.
        settings->update([&parsed](AppPrefs& config) { config.recording.captionWords = parsed; });
    });
    return box;
}

} // namespace RecordingCaptionsSection
