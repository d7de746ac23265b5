#pragma once

#include "explorer/tools/mirror_step.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class ElidedText;
class QLabel;
class QTableWidget;

// The name of one sync step, a symbol and a text in the step's colour: "Copy to right",
// "Replace on left", "Trash (left)"... `replaces` is whether the copy overwrites an item at
// its destination.
class ActionLabel final : public QWidget {
    Q_OBJECT

public:
    ActionLabel(const MirrorStep& action, bool replaces, QWidget* parent = nullptr);

    static QString text(const MirrorStep& action, bool replaces);
    static QString symbol(const MirrorStep& action);
    static QColor color(const MirrorStep& action);
    // Blue and red, the steps' colours.
    static QColor copyColor();
    static QColor trashColor();

    const QString& shownText() const { return text_; }

private:
    QString text_;
};

// A list of steps handed to the preview, under an identity of its own.
struct ActionList {
    QUuid id = QUuid::createUuid();
    QList<MirrorStep> actions;
};

// The sheet that lists what a sync is about to do, the two folders and the counts of copies and
// of items that go to the Trash (those removed and those a copy replaces), each step named as
// the plan names it (`replacing`: for each step, whether its copy replaces an item), for the user to confirm ("Apply", Return) or not ("Cancel", Escape,
// or closing it). It changes nothing itself: it calls `onConfirm` or `onCancel` once, when it
// ends. Main thread only.
class SyncPreviewView final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize frame{620, 520};

    SyncPreviewView(const QList<MirrorStep>& actions, const QList<bool>& replacing,
                    const std::optional<QString>& left,
                    const std::optional<QString>& right, std::function<void()> onConfirm,
                    std::function<void()> onCancel, QWidget* parent = nullptr);

    // "1 copy", "3 copies"; "2 to Trash".
    static QString copiesText(int copies);
    static QString trashText(int trashed);

    const QList<MirrorStep>& actions() const { return actions_; }
    // The parts, for tests.
    ElidedText* leftLine() const { return leftLine_; }
    ElidedText* rightLine() const { return rightLine_; }
    QLabel* copiesLabel() const { return copies_; }
    QLabel* trashLabel() const { return trash_; }
    QTableWidget* rows() const { return rows_; }

    void done(int result) override;

private:
    QList<MirrorStep> actions_;
    std::function<void()> onConfirm_;
    std::function<void()> onCancel_;
    bool ended_ = false;
    ElidedText* leftLine_ = nullptr;
    ElidedText* rightLine_ = nullptr;
    QLabel* copies_ = nullptr;
    QLabel* trash_ = nullptr;
    QTableWidget* rows_ = nullptr;
};
