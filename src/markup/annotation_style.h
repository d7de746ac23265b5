#pragma once

#include "settings/enum_names.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <optional>

// The style switches of an annotation. Stored names never change.
struct AnnotationStyle {
    // The head of an arrow annotation.
    enum class Arrow { straight, curved, double_, bold, line };
    // How rectangles, ellipses and closed library shapes are filled.
    enum class Fill { outline, translucent, solid };

    Arrow arrow = Arrow::straight;
    Fill fill = Fill::outline;
    bool dashed = false;
    // A blur annotation is painted as an opaque black box instead of being pixelated.
    bool redact = false;
    // A counter's badge is a square instead of a circle.
    bool square = false;

    friend bool operator==(const AnnotationStyle&, const AnnotationStyle&) = default;

    // The stored record: the keys "arrow", "fill", "dashed", "redact" and "square" in that
    // order, the first two as their stored names, the others as booleans.
    QList<QPair<QString, QVariant>> encoded() const;
    // The style of a stored record. Every one of the five keys must be there with its type
    // (names matched exactly, a boolean for the switches) and a known name for arrow and
    // fill; otherwise nothing, with the reason in `error` when given. Other keys are ignored.
    static std::optional<AnnotationStyle> decoded(const QVariantMap& record,
                                                  QString* error = nullptr);
};

template <> struct EnumNames<AnnotationStyle::Arrow> {
    static constexpr std::array table{
        std::pair{AnnotationStyle::Arrow::straight, "straight"},
        std::pair{AnnotationStyle::Arrow::curved, "curved"},
        std::pair{AnnotationStyle::Arrow::double_, "double"},
        std::pair{AnnotationStyle::Arrow::bold, "bold"},
        std::pair{AnnotationStyle::Arrow::line, "line"},
    };
};

template <> struct EnumNames<AnnotationStyle::Fill> {
    static constexpr std::array table{
        std::pair{AnnotationStyle::Fill::outline, "outline"},
        std::pair{AnnotationStyle::Fill::translucent, "translucent"},
        std::pair{AnnotationStyle::Fill::solid, "solid"},
    };
};
