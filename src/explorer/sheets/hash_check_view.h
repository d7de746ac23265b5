#pragma once

#include "explorer/panes/hash_kind.h"

#include <QDialog>
#include <QString>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class SymbolView;

// The checksum sheet of one file: its digest in the algorithm picked (SHA-256 at first),
// computed in the background when the sheet opens and again for each other algorithm, with a
// button that copies it, and a field where a published value is pasted to compare. Only the
// newest computation fills the sheet. Main thread only.
class HashCheckView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 520;

    enum class Verdict { none, match, mismatch };

    explicit HashCheckView(const QString& url, QWidget* parent = nullptr);

    // What the comparison says for a digest (none while there is none) and a pasted value:
    // nothing to say for an empty value; a match when the value, trimmed and in lowercase,
    // is the digest.
    static Verdict verdict(const std::optional<QString>& result, const QString& expected);

    const QString& url() const { return url_; }
    HashKind::Value algorithm() const { return algorithm_; }
    // Picks an algorithm as its segment does; the one picked already starts nothing.
    void setAlgorithm(HashKind::Value kind);
    const std::optional<QString>& result() const { return result_; }
    const std::optional<QString>& failure() const { return failure_; }
    Verdict verdict() const;

    QLineEdit* expectedField() const { return expected_; }
    QToolButton* copyButton() const { return copy_; }
    QAbstractButton* segment(HashKind::Value kind) const;
    QLabel* verdictLabel() const { return verdictText_; }

signals:
    // A computation ended (its digest or its failure is shown).
    void computed();

private:
    void compute();
    void showState();

    const QString url_;
    HashKind::Value algorithm_ = HashKind::sha256;
    std::optional<QString> result_;
    std::optional<QString> failure_;
    quint64 run_ = 0;

    QButtonGroup* segments_ = nullptr;
    QPlainTextEdit* digest_ = nullptr;
    QLabel* failureText_ = nullptr;
    QWidget* calculating_ = nullptr;
    QToolButton* copy_ = nullptr;
    QLineEdit* expected_ = nullptr;
    QWidget* verdictRow_ = nullptr;
    SymbolView* verdictMark_ = nullptr;
    QLabel* verdictText_ = nullptr;
};
