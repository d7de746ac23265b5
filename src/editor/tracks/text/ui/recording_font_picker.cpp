/*
 * Fills a combo box with font families and selects the one it is given, sending the user's choices
 * out as family names.
 */
#include "editor/tracks/text/ui/recording_font_picker.h"

#include "editor/tracks/text/recording_text_fonts.h"
#include "platform/platform.h"
#include "platform/system_info.h"

RecordingFontPicker::RecordingFontPicker(QWidget* parent) : QComboBox(parent)
{
    // Qt emits activated only for a choice by the user, so filling the menu or setting its index
    // does not send chosen.
    connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(itemData(index).toString()); });
}

QString RecordingFontPicker::missing(const QString& family)
{
    return (platform::Platform::current().systemInfo().isMac() ? tr("%1 (not on this Mac)")
                                                                : tr("%1 (not on this computer)"))
        .arg(family);
}

void RecordingFontPicker::showFamily(const QString& family)
{
    // Unset at first, so the first call fills the menu even for an empty name.
    if (filledFor_ != family) {
        filledFor_ = family;
        clear();
        const QStringList& system = RecordingTextFonts::systemFonts();
        for (const QString& key : system)
            addItem(RecordingTextFonts::label(key), key);
        if (!system.contains(family) && RecordingTextFonts::faces(family).empty())
            addItem(missing(family), family);
        insertSeparator(count());
        for (const QString& name : RecordingTextFonts::families())
            addItem(name, name);
    }
    // Runs even when the entries are kept, which puts the menu back if a choice was not taken up.
    setCurrentIndex(findData(family));
}
