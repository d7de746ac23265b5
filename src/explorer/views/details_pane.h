#pragma once

#include "explorer/panes/file_item.h"
#include "explorer/preview_content.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class BrandSpinner;
class PaneState;
class QLabel;
class QVBoxLayout;

// One labelled value of the details pane.
struct DetailsRow {
    QString label;
    QString value;
    friend bool operator==(const DetailsRow&, const DetailsRow&) = default;
};

// The preview of one file, 240 points high in a rounded frame: a picture scaled to fit, the
// start of a text, or the file's icon. The file is read again only when the path changes.
class FilePreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int previewHeight = 240;

    explicit FilePreview(const QString& path, QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    // Shows the item's icon at once and its picture or text once read in the background.
    void setPath(const QString& path);
    const PreviewContent& content() const { return content_; }
    bool isReading() const { return reader_->isReading(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path_;
    PreviewContent content_;
    PreviewReader* reader_ = nullptr;
};

// The preview of an entry inside an archive: its icon while the entry is written out into the
// archive cache in the background (with a spinner), then the preview of that copy. Entries of
// `extractionLimit` bytes or more, and entries that cannot be written out, keep their icon.
class ArchiveItemPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 extractionLimit = 200'000'000;

    explicit ArchiveItemPreview(const FileItem& item, QWidget* parent = nullptr);

    const QString& url() const { return item_.url; }
    const std::optional<QString>& extracted() const { return extracted_; }
    bool isExtracting() const { return isExtracting_; }
    FilePreview* preview() const { return preview_; }

signals:
    void extractionEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyExtracted(const std::optional<QString>& copy);

    const FileItem item_;
    std::optional<QString> extracted_;
    bool isExtracting_ = false;
    BrandSpinner* spinner_ = nullptr;
    FilePreview* preview_ = nullptr;
};

// The column at the right of a window describing what is selected in the active pane: the
// folder's icon, name and item count when nothing is; a large preview and the properties of one
// item; the count and total size of several. It keeps nothing of its own beyond the archive
// entry being written out, and follows the pane's selection, listing and folder. Main thread only.
class DetailsPane final : public QWidget {
    Q_OBJECT

public:
    enum class Shows : std::uint8_t { folder, item, several };
    enum class Preview : std::uint8_t { none, folderIcon, file, archiveEntry, severalSymbol };

    explicit DetailsPane(QWidget* parent = nullptr);
    ~DetailsPane() override;

    // The pane described; none describes nothing.
    void setPane(std::shared_ptr<PaneState> pane);
    const std::shared_ptr<PaneState>& pane() const { return pane_; }

    // The property rows of one item: Type, Size (files and packages), Date modified, Date
    // created and Date accessed (when the file system gives them), Location.
    static QList<DetailsRow> properties(const FileItem& item);

    Shows shows() const { return shows_; }
    Preview preview() const { return preview_; }
    // The headline: the folder's title, the item's name, or the count of items selected.
    QString headline() const;
    QList<DetailsRow> rows() const { return rows_; }
    // The hint under a folder's summary, empty otherwise.
    QString hint() const;
    ArchiveItemPreview* archivePreview() const { return archivePreview_; }
    FilePreview* filePreview() const { return filePreview_; }

private:
    void refresh();
    void clearContent();
    QWidget* iconView(const QString& path, bool isFolder);
    QLabel* headlineLabel(const QString& text);
    QWidget* rowView(const DetailsRow& row);

    std::shared_ptr<PaneState> pane_;
    QList<QMetaObject::Connection> followed_;
    QVBoxLayout* column_ = nullptr;
    QList<QWidget*> content_;
    Shows shows_ = Shows::folder;
    Preview preview_ = Preview::none;
    QLabel* headline_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<DetailsRow> rows_;
    QPointer<ArchiveItemPreview> archivePreview_;
    QPointer<FilePreview> filePreview_;
};
