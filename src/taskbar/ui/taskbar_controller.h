#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <optional>

class TaskbarModel;
class TaskbarView;

// The taskbar's windows: one frameless tool window per screen along its bottom edge (every
// screen, or the first only), each holding one TaskbarView. They never take the focus. A
// panel's key is its index as decimal text. Main thread only.
class TaskbarController final : public QObject {
    Q_OBJECT
public:
    explicit TaskbarController(TaskbarModel& model);
    ~TaskbarController() override;
    Q_DISABLE_COPY_MOVE(TaskbarController)

    // The shell's controller over the shared model.
    static TaskbarController& shared();

    // Makes the bars match the settings: none unless the PC mode and the taskbar are on; else
    // the model refreshed and the panels built afresh for the current screens, and again
    // whenever the screens change.
    void apply();
    // Removes the bars.
    void teardown();
    // A floating bar's view reports its content's width: stored under the key, and the panel
    // sized around it when the bar floats. Widths not above 0 are ignored.
    void setContentWidth(double width, const QString& panelKey);
    // The display of the panel with that key.
    std::optional<quint32> display(const QString& panelKey) const;

    QList<QWidget*> panels() const;
    const QList<QRectF>& shownFrames() const { return shownFrames_; }
    const QList<quint32>& panelDisplays() const { return panelDisplays_; }

signals:
    // The panels were built again (or removed).
    void panelsChanged();

private:
    void rebuild();
    void retirePanels();
    void deletePanels();
    // The screens' frames, numbers and scales: what the bars are built for.
    static QList<QVariant> screenLayout();

    TaskbarModel& model_;
    QList<QPointer<QWidget>> panels_;
    // Panels taken down and waiting for their deletion.
    QList<QPointer<QWidget>> retired_;
    QList<quint32> panelDisplays_;
    QList<QRectF> shownFrames_;
    QHash<QString, double> contentWidths_;
    QList<QVariant> builtLayout_;
    bool active_ = false;
    bool observing_ = false;
};
