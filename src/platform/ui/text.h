#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSizeF>

#include <optional>

namespace kestova {

inline constexpr QColor kTextColor{0x14, 0x1B, 0x2D};

/// Inter where it is installed, else the desktop's sans-serif. The size is in logical pixels.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont boldSystemFont(int pixelSize);

/// The room that `text` takes, wrapped at `maxWidth` if there is one, with the height rounded up.
/// An empty text takes none.
QSizeF textSize(const QString& text, const QFont& font, std::optional<double> maxWidth = {});

/// Centred, wrapping, plain text: whatever a server or a theme sends is never read as markup.
/// It lets the mouse through.
class Label : public QLabel {
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QColor textColor() const;
    void setTextColor(const QColor& color);

    /// Takes `width`, and the height that the text needs at that width.
    void fitHeight(int width);
};

} // namespace kestova
