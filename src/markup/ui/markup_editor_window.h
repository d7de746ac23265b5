#pragma once

#include "markup/markup_session.h"
#include "markup/ui/markup_export.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MarkupModel;
class MarkupView;

// A markup editor window, titled "Tavelin Snap": one per picture opened (opening the same
// picture twice gives two windows), holding its model and the editor view. Closing writes the
// markup back by the session's rules, then the window leaves the list of open windows and
// goes away. Every change of that list is told to the taskbar through MarkupWindowsWatch.
// Main thread only.
class MarkupEditorWindow final : public QWidget {
    Q_OBJECT

public:
    // What a window reaches outside itself.
    struct Context {
        // Where an edited picture goes on close.
        std::function<MarkupSession::Delivery()> delivery;
        // The visible frame of the main screen; nothing without one.
        std::function<std::optional<QRectF>()> visibleFrame;
        // The list of open windows changed.
        std::function<void()> windowsChanged;
        // Where the toolbar's and the keys' copy, save, pin and share go (unset: nowhere).
        std::function<MarkupExport::Context()> exports;
    };
    // The running program's: the platform's pasteboard, the screenshot library, the screenshot
    // settings, Qt's primary screen and the taskbar's watch.
    static Context platformContext();
    // The context later windows are made with (the platform's until a test sets its own).
    static void setContext(Context context);

    // Opens a window on the picture (resumed from the markup document beside `historyPath`
    // when that reads), in front and active. The window belongs to the list until it closes.
    static MarkupEditorWindow* open(const QImage& picture,
                                    const std::optional<QString>& historyPath);
    // The open windows in opening order, leaving out those neither shown nor minimised.
    static QList<MarkupEditorWindow*> all();

    ~MarkupEditorWindow() override;

    MarkupModel& model() const { return *model_; }
    MarkupView& view() const { return *view_; }
    // What the last close wrote (nothing written before it closes).
    const MarkupSession::Closed& closed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MarkupEditorWindow(std::unique_ptr<MarkupModel> model, const Context& context);
    // The toolbar, options bar, side pages, sheets, shape gallery and keys around the view.
    void buildTools();

    std::unique_ptr<MarkupModel> model_;
    MarkupView* view_ = nullptr;
    Context context_;
    MarkupSession::Closed closed_;
    bool closing_ = false;
};
