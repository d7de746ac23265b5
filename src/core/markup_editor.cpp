#include "core/markup_editor.h"

#include "core/seam.h"

#include <QJsonObject>

MarkupEditor& MarkupEditor::shared()
{
    return Seam<MarkupEditor>::current();
}

void MarkupEditor::install(MarkupEditor* instance)
{
    Seam<MarkupEditor>::install(instance);
}

std::optional<QImage> MarkupEditor::compose(const QImage&, const QJsonObject&, double)
{
    return std::nullopt;
}

bool MarkupEditor::writeDocument(const QImage&, const QJsonObject&, double, const QString&)
{
    return false;
}

void MarkupEditor::recognizeText(const QImage&, std::function<void(QString)>) {}

bool MarkupEditor::canOpen() const
{
    return false;
}

void MarkupEditor::open(const QImage&, const std::optional<QString>&)
{
    seamNotAvailable("Markup editor");
}
