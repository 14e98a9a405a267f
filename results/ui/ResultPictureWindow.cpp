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

// Layout of the picture, in its own units (pictureWidth x pictureHeight).
constexpr double pictureMargin = 24;
constexpr double titleTop = 16, titleHeight = 26;
constexpr double inputsTop = 44, inputsHeight = 18;
constexpr double shadedTop = 68, shadedHeight = 20;
constexpr double captionTop = 90, captionHeight = 16;
constexpr double curveLeft = 60, curveRight = 40;
constexpr double curveTop = 112, curveBottom = 360;
constexpr double tickLength = 6, tickLabelHeight = 18;
constexpr double scaleTop = 474;        // the percentile scale's line
constexpr double bandHeight = 16;
constexpr double curveSamples = 240;         // points of the curve on each segment

const QColor curveColour(30, 60, 120);
const QColor shadeColour(160, 190, 230);
const QColor bandColour(240, 170, 60);
const QColor cutColour(120, 120, 120);

QFont font(double pixels, bool bold = false) {
    QFont font = interfaceFont(static_cast<int>(pixels), bold);
    return font;
}

void text(QPainter& painter, const QRectF& box, int flags, const std::string& text) {
    painter.drawText(box, flags, fromUtf8(text));
}

}  // namespace

QRectF pictureCurveArea() {
    return {curveLeft, curveTop, pictureWidth - curveLeft - curveRight, curveBottom - curveTop};
}

PictureCurveGeometry curveGeometry(const PictureCase& c) { return curveGeometry(c, ScoreAxis(c)); }

PictureCurveGeometry curveGeometry(const PictureCase& c, const ScoreAxis& axis) {
    const ScoreDistribution distribution(c);
    const QRectF curve = pictureCurveArea();
    const auto x = [&](double score) { return curve.left() + axis.fraction(score) * curve.width(); };
    const auto point = [&](double score) {
        return QPointF(x(score), curve.bottom() - 0.92 * distribution.relativeDensity(score) * curve.height());
    };
    // The region under the curve between two scores, closed along the axis.
    const auto region = [&](double from, double to) {
        QPolygonF polygon;
        polygon << QPointF(x(from), curve.bottom());
        for (int i = 0; i <= curveSamples; ++i) polygon << point(from + (to - from) * i / curveSamples);
        polygon << QPointF(x(to), curve.bottom());
        return polygon;
    };
    PictureCurveGeometry geometry;
    for (const auto& [from, to] : axis.segments()) {
        geometry.under.push_back(region(from, to));
        QPolygonF line = geometry.under.back();
        line.removeFirst();
        line.removeLast();
        geometry.lines.push_back(line);
        const double shadeTo = std::min(to, c.score);
        if (shadeTo > from) geometry.shaded.push_back(region(from, shadeTo));
    }
    return geometry;
}

void drawResultPicture(QPainter& painter, const PictureCase& c) {
    const ScoreAxis axis(c);
    const ScoreDistribution distribution(c);
    const PictureTexts texts = pictureTextsFor(c, axis);
    const QRectF curve = pictureCurveArea();
    const auto x = [&](double score) { return curve.left() + axis.fraction(score) * curve.width(); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, pictureWidth, pictureHeight), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(font(18, true));
    // A long note keeps its start (the patient's name comes first): it is
    // shortened at its end.
    const double titleWidth = pictureWidth - 2 * pictureMargin;
    painter.drawText(QRectF(pictureMargin, titleTop, titleWidth, titleHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(painter.font()).elidedText(fromUtf8(texts.title), Qt::ElideRight, titleWidth));
    painter.setFont(font(11));
    text(painter, QRectF(pictureMargin, inputsTop, pictureWidth - 2 * pictureMargin, inputsHeight),
         Qt::AlignHCenter | Qt::AlignVCenter, texts.inputs);

    // The estimated distribution, shaded below the subject's score.
    const PictureCurveGeometry geometry = curveGeometry(c, axis);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadeColour);
    for (const QPolygonF& shade : geometry.shaded) painter.drawPolygon(shade);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(curveColour, 2));
    for (const QPolygonF& line : geometry.lines) painter.drawPolyline(line);
    painter.setFont(font(11));
    text(painter, QRectF(pictureMargin, captionTop, pictureWidth - 2 * pictureMargin, captionHeight), Qt::AlignCenter,
         texts.curve);
    // The shaded tail goes on beyond the axis's left end: an arrow there
    // says how much of it is not drawn.
    const double leftEnd = axis.segments().front().first;
    if (c.score > leftEnd) {
        const double beyond = 100 * distribution.below(leftEnd);
        const QPointF tip(curve.left() - 14, curve.bottom() - 10);
        painter.setPen(QPen(curveColour, 1.5));
        painter.drawLine(tip, tip + QPointF(12, 0));
        painter.drawLine(tip, tip + QPointF(5, -4));
        painter.drawLine(tip, tip + QPointF(5, 4));
        painter.setFont(font(10));
        text(painter, QRectF(tip.x() - 10, tip.y() - 22, 80, 12), Qt::AlignLeft | Qt::AlignVCenter,
             formatRegional(beyond, 2) + "%");
    }

    // The score axis, with the break when it is cut.
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(font(11));
    for (const auto& [from, to] : axis.segments()) painter.drawLine(QPointF(x(from), curve.bottom()), QPointF(x(to), curve.bottom()));
    for (double tick : axis.ticks()) {
        painter.drawLine(QPointF(x(tick), curve.bottom()), QPointF(x(tick), curve.bottom() + tickLength));
        text(painter, QRectF(x(tick) - 40, curve.bottom() + tickLength, 80, tickLabelHeight), Qt::AlignCenter,
             axisNumber(tick));
    }
    text(painter, QRectF(curve.left(), curve.bottom() + tickLength + tickLabelHeight, curve.width(), tickLabelHeight),
         Qt::AlignCenter, "Punteggio (media " + axisNumber(c.mean) + ", deviazione standard " + axisNumber(c.sd) + ")");
    if (axis.cut()) {
        const auto [left, right] = axis.cutFractions();
        const double a = curve.left() + left * curve.width(), b = curve.left() + right * curve.width();
        painter.setPen(QPen(cutColour, 2));
        for (double at : {a + 4, b - 4}) {
            painter.drawLine(QPointF(at - 4, curve.bottom() + 8), QPointF(at + 4, curve.bottom() - 8));
        }
        painter.setPen(cutColour);
        text(painter, QRectF(curve.left(), curve.bottom() + tickLength + 2 * tickLabelHeight, curve.width(),
                             tickLabelHeight),
             Qt::AlignCenter, texts.cut);
    }

    // The share below the subject, over the curve.
    painter.setPen(curveColour);
    painter.setFont(font(14, true));
    text(painter, QRectF(pictureMargin, shadedTop, pictureWidth - 2 * pictureMargin, shadedHeight), Qt::AlignCenter, texts.shaded);

    // The subject's line: crisp, so that it stands at one place.
    const double subject = std::round(x(c.score));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(subjectLineRgb), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(subject, curve.top()), QPointF(subject, curve.bottom()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font(12, true));
    const bool labelLeft = subject > curve.center().x();
    text(painter, QRectF(labelLeft ? subject - 266 : subject + 6, curve.top(), 260, 18),
         (labelLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts.subject);

    // The percentage on a scale from 0 to 100, with its 95% interval.
    const double scaleLeft = curve.left(), scaleWidth = curve.width();
    const auto px = [&](double percent) { return scaleLeft + std::clamp(percent, 0.0, 100.0) / 100 * scaleWidth; };
    painter.setFont(font(11));
    painter.setPen(Qt::black);
    text(painter, QRectF(scaleLeft, scaleTop - 32, scaleWidth, 18), Qt::AlignCenter, texts.scale);
    painter.fillRect(QRectF(QPointF(px(c.percentLower), scaleTop - bandHeight / 2),
                            QPointF(std::max(px(c.percentUpper), px(c.percentLower) + 2), scaleTop + bandHeight / 2)),
                     bandColour);
    painter.drawLine(QPointF(scaleLeft, scaleTop), QPointF(scaleLeft + scaleWidth, scaleTop));
    for (int percent = 0; percent <= 100; percent += 10) {
        painter.drawLine(QPointF(px(percent), scaleTop), QPointF(px(percent), scaleTop + tickLength));
        text(painter, QRectF(px(percent) - 30, scaleTop + tickLength, 60, tickLabelHeight), Qt::AlignCenter,
             std::to_string(percent) + "%");
    }
    painter.setBrush(curveColour);
    painter.drawEllipse(QPointF(px(c.percentBelow), scaleTop), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font(13));
    text(painter, QRectF(pictureMargin, scaleTop + 30, pictureWidth - 2 * pictureMargin, 20), Qt::AlignCenter, texts.interval);
    text(painter, QRectF(pictureMargin, scaleTop + 56, pictureWidth - 2 * pictureMargin, 20), Qt::AlignCenter, texts.difference);
    if (!texts.outside.empty()) {
        painter.setFont(font(11));
        painter.setPen(cutColour);
        text(painter, QRectF(pictureMargin, scaleTop + 82, pictureWidth - 2 * pictureMargin, 18), Qt::AlignCenter,
             texts.outside);
    }
    painter.restore();
}

std::string pictureFile(const PictureCase& c, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        QImage image(static_cast<int>(2 * pictureWidth), static_cast<int>(2 * pictureHeight), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(2, 2);
        drawResultPicture(painter, c);
        painter.end();
        if (!image.save(&buffer, "PNG")) throw std::runtime_error("Impossibile creare l'immagine PNG");
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight)));
        generator.setViewBox(QRectF(0, 0, pictureWidth, pictureHeight));
        generator.setTitle("Grafico");
        QPainter painter(&generator);
        drawResultPicture(painter, c);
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
        const double scale = std::min(page.width() / pictureWidth, page.height() / pictureHeight);
        painter.scale(scale, scale);
        drawResultPicture(painter, c);
        painter.end();
        break;
    }
    }
    return bytes.toStdString();
}

namespace {

// The picture scaled to the window, its proportions kept, centred.
class PictureView : public QWidget {
public:
    explicit PictureView(const PictureCase& c, QWidget* parent) : QWidget(parent), case_(c) {
        setMinimumSize(static_cast<int>(pictureWidth / 3), static_cast<int>(pictureHeight / 3));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {static_cast<int>(pictureWidth), static_cast<int>(pictureHeight)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const double scale = std::min(width() / pictureWidth, height() / pictureHeight);
        painter.translate((width() - scale * pictureWidth) / 2, (height() - scale * pictureHeight) / 2);
        painter.scale(scale, scale);
        drawResultPicture(painter, case_);
    }

private:
    const PictureCase& case_;
};

}  // namespace

ResultPictureWindow::ResultPictureWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("resultPictureWindow");
    setWindowTitle("Grafico dell'ultimo soggetto");
    setFont(interfaceFont(13));
    auto* layout = new QVBoxLayout(this);
    view_ = new PictureView(case_, this);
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
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    setSizeGripEnabled(true);
    // Within the screen's available area, whatever its size and scale.
    QSize size = sizeHint();
    if (const QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen()
                                                                               : QGuiApplication::primaryScreen()) {
        // Room is left for the title bar and the borders.
        const QSize room = screen->availableGeometry().size() * 0.85;
        size = size.boundedTo(room);
    }
    resize(size);
}

void ResultPictureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (auto* close = findChild<QPushButton*>("closeButton")) close->setFocus(Qt::OtherFocusReason);
}

void ResultPictureWindow::setCase(const PictureCase& c) {
    case_ = c;
    view_->update();
}

void ResultPictureWindow::onSaveClicked() {
    runHandler([&] {
        const auto chosen =
            chooseSaveFile(saveName_, {"Immagine PNG (*.png)", "Immagine SVG (*.svg)", "Documento PDF (*.pdf)"});
        if (!chosen) return;
        std::string name = *chosen;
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
        if (const auto failure = writeWholeFile(name, pictureFile(case_, format))) {
            throw std::runtime_error("Impossibile scrivere il file " + name + ": " + *failure);
        }
        saveName_ = name;
    });
}

void ResultPictureWindow::onPrintClicked() {
    runHandler([&] { printPicture(pictureFile(case_, PictureFormat::Svg)); });
}
