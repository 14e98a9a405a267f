/*
 * Paints the scene laid out for a subject, whether a single test or a battery, and shows, saves
 * and prints it. Every output goes through drawPictureScene, which works in fixed picture units;
 * each caller first scales the painter to its own surface, so screen, PNG, SVG and PDF share one
 * drawing path. The window lays the scene out once in setSubject, and its view repaints from that
 * stored scene by reference. Saving and printing instead lay it out again from the stored subject,
 * so the window's size and enlarged texts never reach a file.
 */
#include "results/ui/ResultPictureWindow.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "text/Messages.h"
#include "text/TextFormat.h"
#include "text/WholeFile.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/WindowLook.h"

namespace {

QPolygonF polygon(const std::vector<ScenePoint>& points) {
    QPolygonF polygon;
    for (const ScenePoint& p : points) polygon << QPointF(p.x, p.y);
    return polygon;
}

// The colour is read as 0xRRGGBB; fromRgb ignores the top byte, so the result is opaque.
QColor rgb(std::uint32_t colour) { return QColor::fromRgb(colour); }

// Sets pen, brush and antialiasing afresh for each shape, so nothing carries over from the item
// before. A shape without a stroke or a fill gets NoPen or NoBrush, not the painter's defaults.
void paintShape(QPainter& painter, const SceneShape& shape) {
    painter.setRenderHint(QPainter::Antialiasing, !shape.crisp);
    // A flat cap stops exactly at the end point, while a square one runs half the stroke's width
    // past it.
    painter.setPen(shape.stroke ? QPen(rgb(*shape.stroke), shape.strokeWidth, Qt::SolidLine,
                                       shape.crisp ? Qt::FlatCap : Qt::SquareCap)
                                : QPen(Qt::NoPen));
    painter.setBrush(shape.fill ? QBrush(rgb(*shape.fill)) : QBrush(Qt::NoBrush));
    switch (shape.kind) {
    case SceneShape::Kind::Polygon: painter.drawPolygon(polygon(shape.points)); break;
    case SceneShape::Kind::Polyline: painter.drawPolyline(polygon(shape.points)); break;
    case SceneShape::Kind::Box: {
        // The first two points are opposite corners; at() throws if a box comes with fewer.
        const QRectF box(QPointF(shape.points.at(0).x, shape.points.at(0).y),
                         QPointF(shape.points.at(1).x, shape.points.at(1).y));
        // drawRect uses both pen and brush, so a stroked box is filled too if it has a fill. A box
        // with neither draws nothing.
        if (shape.stroke) {
            painter.drawRect(box);
        } else if (shape.fill) {
            painter.fillRect(box, rgb(*shape.fill));
        }
        break;
    }
    case SceneShape::Kind::Dot:
        painter.drawEllipse(QPointF(shape.points.at(0).x, shape.points.at(0).y), shape.radius, shape.radius);
        break;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// Draws one text in its box, in picture units. With textScale at 1 or below the font keeps the
// scene's own size.
void paintText(QPainter& painter, const SceneText& item, double textScale) {
    const QString text = fromUtf8(item.text);
    QFont font = interfaceFont(static_cast<int>(item.pixels), item.bold);
    if (textScale > 1) {
        // Larger, but no wider than its box (a text to shorten is shortened
        // instead) and never smaller than the picture has it.
        font.setPixelSize(static_cast<int>(std::lround(item.pixels * textScale)));
        // Measured at the enlarged size, then shrunk in proportion. For a 12 pixel text at scale
        // 1.35 the font becomes 16; if it then measures 120 in a box of 100, floor(16 * 100 / 120)
        // gives 13. Were it to measure 150, the result would be 10, and the 12 of the scene is
        // kept.
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        if (!item.elide && width > item.box.width) {
            const double fitting = std::floor(font.pixelSize() * item.box.width / width);
            font.setPixelSize(static_cast<int>(std::max(item.pixels, fitting)));
        }
    }
    painter.setFont(font);
    painter.setPen(rgb(item.colour));
    const QRectF box(item.box.left, item.box.top, item.box.width, item.box.height);
    const Qt::Alignment align = item.align == SceneText::Align::Left    ? Qt::AlignLeft
                                : item.align == SceneText::Align::Right ? Qt::AlignRight
                                                                        : Qt::AlignHCenter;
    QString words = text;
    // A text drawn larger may reach past its box's top and bottom a little.
    int flags = align | Qt::AlignVCenter | Qt::TextDontClip;
    if (item.elide) {
        // Shortened with the font already set on the painter, so the cut matches the enlarged size
        // and not the scene's.
        words = QFontMetricsF(painter.font()).elidedText(words, Qt::ElideRight, item.box.width);
        flags |= Qt::TextSingleLine;
    }
    painter.drawText(box, flags, words);
}

}  // namespace

QRectF pictureCurveArea() {
    const SceneBox box = pictureCurveBox();
    return {box.left, box.top, box.width, box.height};
}

PictureCurveGeometry curveGeometry(const PictureCase& c) { return curveGeometry(c, ScoreAxis(c)); }

// Converts the same curve shapes to Qt polygons, keeping their order. The axis must have been
// built for c, since the shapes are computed from both.
PictureCurveGeometry curveGeometry(const PictureCase& c, const ScoreAxis& axis) {
    const CurveShapes shapes = curveShapes(c, axis);
    PictureCurveGeometry geometry;
    for (const auto& points : shapes.under) geometry.under.push_back(polygon(points));
    for (const auto& points : shapes.lines) geometry.lines.push_back(polygon(points));
    for (const auto& points : shapes.shaded) geometry.shaded.push_back(polygon(points));
    return geometry;
}

void drawResultPicture(QPainter& painter, const PictureSubject& subject, double textScale) {
    drawPictureScene(painter, sceneOf(subject), textScale);
}

// Items are painted in the scene's order, later ones over earlier ones. The save and restore pair
// leaves the caller's transform, pen and font as they were.
void drawPictureScene(QPainter& painter, const PictureScene& scene, double textScale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A new QImage holds undefined pixels, so the PNG depends on this fill covering the whole
    // picture.
    painter.fillRect(QRectF(0, 0, pictureWidth, pictureHeight), Qt::white);
    for (const SceneItem& item : scene.items) {
        if (const auto* shape = std::get_if<SceneShape>(&item)) {
            paintShape(painter, *shape);
        } else {
            paintText(painter, std::get<SceneText>(item), textScale);
        }
    }
    painter.restore();
}

// Each format draws into the same in-memory buffer; no file is touched here. The returned string
// holds raw bytes, zeros included, so it must be handled by its length.
std::string pictureFile(const PictureSubject& subject, PictureFormat format) {
    const PictureScene scene = sceneOf(subject);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        QImage image(static_cast<int>(2 * pictureWidth), static_cast<int>(2 * pictureHeight), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(2, 2);
        drawPictureScene(painter, scene);
        // The painter has to let go of the image before it is encoded.
        painter.end();
        if (!image.save(&buffer, "PNG")) throw std::runtime_error("Impossibile creare l'immagine PNG");
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight)));
        // With the view box equal to the picture's size, one picture unit is one SVG user unit and
        // no scaling is needed.
        generator.setViewBox(QRectF(0, 0, pictureWidth, pictureHeight));
        generator.setTitle("Grafico");
        QPainter painter(&generator);
        drawPictureScene(painter, scene);
        // The generator writes the document to the buffer when painting ends, so this must come
        // before bytes is read.
        painter.end();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        writer.setTitle("Grafico");
        QPainter painter(&writer);
        const QRectF page = painter.viewport();
        // The viewport is in dots at 300 per inch, so the resolution must be set before the
        // painter is created. The smaller ratio keeps the proportions; what is left of the page
        // stays blank at the right or the bottom.
        const double scale = std::min(page.width() / pictureWidth, page.height() / pictureHeight);
        painter.scale(scale, scale);
        drawPictureScene(painter, scene);
        painter.end();
        break;
    }
    }
    return bytes.toStdString();
}

namespace {

// How much larger than the picture's scale its texts may be drawn: as much
// as the lines of text have room for in their places.
constexpr double largestTextScale = 1.35;

// The picture scaled to the window, its proportions kept, centred.
class PictureView : public QWidget {
public:
    // Holds a reference to the window's scene, so a new subject needs only a repaint, and the
    // scene must stay in place while the view can paint.
    explicit PictureView(const PictureScene& scene, QWidget* parent) : QWidget(parent), scene_(scene) {
        setMinimumSize(static_cast<int>(pictureWidth / 3), static_cast<int>(pictureHeight / 3));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {static_cast<int>(pictureWidth), static_cast<int>(pictureHeight)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The smaller ratio fits both sides. It also sets the text scale below: at 0.8 texts grow
        // by 1.25, at 0.5 the wanted 2 is held to 1.35, and at 1 or more they are not enlarged.
        const double scale = std::min(width() / pictureWidth, height() / pictureHeight);
        painter.translate((width() - scale * pictureWidth) / 2, (height() - scale * pictureHeight) / 2);
        painter.scale(scale, scale);
        // Drawn smaller than its own size (a small screen, a large scale
        // factor), the picture keeps its texts at their size as far as their
        // places allow, as the rest of the program's texts are.
        drawPictureScene(painter, scene_, std::clamp(1 / scale, 1.0, largestTextScale));
    }

private:
    const PictureScene& scene_;
};

}  // namespace

ResultPictureWindow::ResultPictureWindow(MessageSink& messages, QWidget* parent)
    : QDialog(parent), messages_(messages) {
    setObjectName("resultPictureWindow");
    setWindowTitle("Grafico dell'ultimo soggetto");
    setFont(interfaceFont(13));
    auto* layout = new QVBoxLayout(this);
    view_ = new PictureView(scene_, this);
    view_->setObjectName("pictureView");
    layout->addWidget(view_);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("Salva...", this);
    auto* print = new QPushButton("Stampa", this);
    auto* close = new QPushButton("Chiudi", this);
    save->setObjectName("saveButton");
    print->setObjectName("printButton");
    close->setObjectName("closeButton");
    for (QPushButton* button : {save, print, close}) {
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &ResultPictureWindow::onSaveClicked);
    connect(print, &QPushButton::clicked, this, &ResultPictureWindow::onPrintClicked);
    // Closing only hides the dialog, so it can be shown again with its subject and last save name
    // intact.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    setSizeGripEnabled(true);
    // Within the screen's available area, whatever its size and scale.
    QSize size = sizeHint();
    // The parent's screen comes first, then the primary one; with neither, the size hint stands.
    if (const QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen()
                                                                                 : QGuiApplication::primaryScreen()) {
        // Room is left for the title bar and the borders.
        const QSize room = screen->availableGeometry().size() * 0.85;
        // Each side is limited on its own: with 1366 x 728 available, the window gets at most 1161
        // x 619.
        size = size.boundedTo(room);
    }
    resize(size);
}

void ResultPictureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Looked up by the object name given in the constructor, so the two must stay the same.
    if (auto* close = findChild<QPushButton*>("closeButton")) close->setFocus(Qt::OtherFocusReason);
}

void ResultPictureWindow::setSubject(const PictureSubject& subject) {
    subject_ = subject;
    // The view reads scene_ when it next paints, so the scene is replaced before update() queues
    // that repaint.
    scene_ = sceneOf(subject_);
    setWindowTitle(std::holds_alternative<BatteryPictureCase>(subject_) ? "Profilo della batteria"
                                                                        : "Grafico dell'ultimo soggetto");
    view_->update();
}

const PictureCase& ResultPictureWindow::pictureCase() const {
    // Static, so the reference returned stays valid. Otherwise it points into subject_ and shows
    // another case, or dangles, after the next setSubject.
    static const PictureCase none;
    const auto* c = std::get_if<PictureCase>(&subject_);
    return c != nullptr ? *c : none;
}

void ResultPictureWindow::onSaveClicked() {
    runHandler(messages_, [&] {
        const auto chosen = messages_.chooseSaveFile(saveName_, {"Immagine PNG (*.png)", "Immagine SVG (*.svg)",
                                                                 "Documento PDF (*.pdf)"});
        if (!chosen) return;
        std::string name = *chosen;
        // Only what follows the last dot counts: "a.PDF" is saved as PDF, while "rossi.2" becomes
        // "rossi.2.png".
        const auto dot = name.find_last_of('.');
        std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        PictureFormat format = PictureFormat::Png;
        if (extension == "svg") {
            format = PictureFormat::Svg;
        } else if (extension == "pdf") {
            format = PictureFormat::Pdf;
        } else if (extension != "png") {
            name += ".png";  // a name without a known type is saved as PNG
        }
        // The picture is built in full before writing starts, so a failure to create it leaves the
        // chosen file untouched.
        if (const auto failure = writeWholeFile(name, pictureFile(subject_, format), systemErrorWords(messages_))) {
            throw std::runtime_error("Impossibile scrivere il file " + name + ": " + *failure);
        }
        // Reached only after a successful write; a failed or cancelled save keeps the earlier name
        // as the next proposal.
        saveName_ = name;
    });
}

void ResultPictureWindow::onPrintClicked() {
    // Handed over as SVG, so lines and texts stay scalable instead of being fixed at the PNG's
    // pixels.
    runHandler(messages_, [&] { messages_.printPicture(pictureFile(subject_, PictureFormat::Svg)); });
}
