#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

class PaneState;

// The chevron after a path crumb: a menu of the folders directly inside the crumb's folder (on
// disk or inside an archive), listed in the background when the crumb is made; choosing one
// takes the pane there.
class SubfolderMenu final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int mostFolders = 60;

    SubfolderMenu(const QString& folder, PaneState& pane, QWidget* parent = nullptr);
    ~SubfolderMenu() override;

    // Up to 60 visible subfolders of `folder` (not packages, links not followed), in natural
    // name order; empty on any failure. Any thread.
    static QStringList list(const QString& folder);

    const QString& folder() const { return folder_; }
    const QStringList& subfolders() const { return subfolders_; }
    bool isLoaded() const { return loaded_; }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillMenu();

    QString folder_;
    QPointer<PaneState> pane_;
    QStringList subfolders_;
    bool loaded_ = false;
    QFutureWatcher<QStringList>* watcher_ = nullptr;
};
