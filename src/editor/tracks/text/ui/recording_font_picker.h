#pragma once

#include <QComboBox>

#include <optional>

// The font menu of the editor's inspectors: the desktop's four designs under their labels, then
// a stored family that this desktop lacks, under its name and a note, a divider, and every
// installed family. Each entry's data is the family it stands for. The entries are made again
// only when the family shown changes, since the installed families are many. A choice is told
// through `chosen`; the menu then keeps showing what it is given. Main thread.
class RecordingFontPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit RecordingFontPicker(QWidget* parent = nullptr);

    void showFamily(const QString& family);

    // "Name (not on this computer)", the Mac's words on the simulated desktop.
    static QString missing(const QString& family);

signals:
    void chosen(const QString& family);

private:
    std::optional<QString> filledFor_;
};
