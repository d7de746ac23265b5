#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class CapturePeek;
class FoldButton;
class PrefsStore;

// One screenshot of the recent screenshots flyout: the picture (decoded at 300 pixels at most,
// on the main thread, each time the tile comes on screen) fitted on a rounded tile 70 high, an
// accent border while hovered, the file's name without its extension as tooltip. Hovering asks
// the peek for the large preview; an unreadable file leaves the tile empty. Main thread.
class RecentCaptureThumb final : public QWidget {
    Q_OBJECT
public:
    RecentCaptureThumb(const QString& path, CapturePeek* peek, QWidget* parent = nullptr);
    ~RecentCaptureThumb() override;

    QString path() const { return path_; }
    const QImage& image() const { return image_; }
    // The picture was loaded since the tile last came on screen.
    bool loaded() const { return loaded_; }
    // A small picture of the file: its largest side at most 300 pixels; null when it cannot be
    // read.
    static QImage thumbnail(const QString& path);
    bool hovering() const { return hovering_; }

signals:
    void clicked(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load();

    QString path_;
    // The thumbnail may go after the peek (deleted later, with its panel).
    QPointer<CapturePeek> peek_;
    QImage image_;
    bool loaded_ = false;
    bool hovering_ = false;
};

// The recent screenshots flyout: "Screenshots", a link to the whole library and a fold button;
// unfolded, the newest six screenshots in a grid of three columns. The form follows
// `TrayPrefs.capturesCollapsed` at once (folded, no thumbnail is made). Main thread.
class RecentCapturesFlyout final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Stores the new folded state and moves the panel (the flyout manager).
        std::function<void(bool collapsed)> setCollapsed;
        // Closes every flyout.
        std::function<void()> dismiss;
        // Opens the library's window.
        std::function<void()> showLibrary;
        // Opens a screenshot in the markup editor.
        std::function<void(const QString& path)> edit;
    };

    RecentCapturesFlyout(const QStringList& paths, int rows, PrefsStore& store, CapturePeek* peek,
                         Services services, QWidget* parent = nullptr);

    QList<RecentCaptureThumb*> thumbs() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    int pageHeight() const;
    void placePage();

    QStringList paths_;
    int rows_;
    PrefsStore& store_;
    CapturePeek* peek_;
    Services services_;
    bool collapsed_ = false;
    QWidget* page_ = nullptr;
};
