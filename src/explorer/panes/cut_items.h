#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// The items cut to the pasteboard and not pasted yet (clean absolute paths), which the views
// draw dimmed. One shared set, main thread only.
class CutItems final : public QObject {
    Q_OBJECT

public:
    static CutItems& shared();

    const QSet<QString>& urls() const { return urls_; }
    // Announces only a different set.
    void setUrls(const QSet<QString>& urls);

signals:
    void urlsChanged();

private:
    CutItems() = default;

    QSet<QString> urls_;
};
