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

// Layout of the picture, in its own units (kPictureWidth x kPictureHeight).
constexpr double kMargin = 24;
constexpr double kTitleTop = 16, kTitleHeight = 26;
constexpr double kInputsTop = 44, kInputsHeight = 18;
constexpr double kShadedTop = 68, kShadedHeight = 20;
constexpr double kCaptionTop = 90, kCaptionHeight = 16;
constexpr double kCurveLeft = 60, kCurveRight = 40;
constexpr double kCurveTop = 112, kCurveBottom = 360;
constexpr double kTickLength = 6, kTickLabelHeight = 18;
constexpr double kScaleTop = 474;        // the percentile scale's line
constexpr double kBandHeight = 16;
constexpr double kSamples = 240;         // points of the curve on each segment

const QColor kCurveColour(30, 60, 120);
const QColor kShadeColour(160, 190, 230);
const QColor kBandColour(240, 170, 60);
const QColor kCutColour(120, 120, 120);

QFont Font(double pixels, bool bold = false) {
    QFont font = InterfaceFont(static_cast<int>(pixels), bold);
    return font;
}

void Text(QPainter& painter, const QRectF& box, int flags, const std::string& text) {
    painter.drawText(box, flags, FromUtf8(text));
}

}  // namespace

QRectF PictureCurveArea() {
    return {kCurveLeft, kCurveTop, kPictureWidth - kCurveLeft - kCurveRight, kCurveBottom - kCurveTop};
}

PictureCurveGeometry CurveGeometry(const PictureCase& c) { return CurveGeometry(c, ScoreAxis(c)); }

PictureCurveGeometry CurveGeometry(const PictureCase& c, const ScoreAxis& axis) {
    const ScoreDistribution distribution(c);
    const QRectF curve = PictureCurveArea();
    const auto x = [&](double score) { return curve.left() + axis.Fraction(score) * curve.width(); };
    const auto point = [&](double score) {
        return QPointF(x(score), curve.bottom() - 0.92 * distribution.RelativeDensity(score) * curve.height());
    };
    // The region under the curve between two scores, closed along the axis.
    const auto region = [&](double from, double to) {
        QPolygonF polygon;
        polygon << QPointF(x(from), curve.bottom());
        for (int i = 0; i <= kSamples; ++i) polygon << point(from + (to - from) * i / kSamples);
        polygon << QPointF(x(to), curve.bottom());
        return polygon;
    };
    PictureCurveGeometry geometry;
    for (const auto& [from, to] : axis.Segments()) {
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

void DrawResultPicture(QPainter& painter, const PictureCase& c) {
    const ScoreAxis axis(c);
    const ScoreDistribution distribution(c);
    const PictureTexts texts = PictureTextsFor(c, axis);
    const QRectF curve = PictureCurveArea();
    const auto x = [&](double score) { return curve.left() + axis.Fraction(score) * curve.width(); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(Font(18, true));
    // A long note keeps its start (the patient's name comes first): it is
    // shortened at its end.
    const double titleWidth = kPictureWidth - 2 * kMargin;
    painter.drawText(QRectF(kMargin, kTitleTop, titleWidth, kTitleHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(painter.font()).elidedText(FromUtf8(texts.title), Qt::ElideRight, titleWidth));
    painter.setFont(Font(11));
    Text(painter, QRectF(kMargin, kInputsTop, kPictureWidth - 2 * kMargin, kInputsHeight),
         Qt::AlignHCenter | Qt::AlignVCenter, texts.inputs);

    // The estimated distribution, shaded below the subject's score.
    const PictureCurveGeometry geometry = CurveGeometry(c, axis);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShadeColour);
    for (const QPolygonF& shade : geometry.shaded) painter.drawPolygon(shade);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kCurveColour, 2));
    for (const QPolygonF& line : geometry.lines) painter.drawPolyline(line);
    painter.setFont(Font(11));
    Text(painter, QRectF(kMargin, kCaptionTop, kPictureWidth - 2 * kMargin, kCaptionHeight), Qt::AlignCenter,
         texts.curve);
    // The shaded tail goes on beyond the axis's left end: an arrow there
    // says how much of it is not drawn.
    const double leftEnd = axis.Segments().front().first;
    if (c.score > leftEnd) {
        const double beyond = 100 * distribution.Below(leftEnd);
        const QPointF tip(curve.left() - 14, curve.bottom() - 10);
        painter.setPen(QPen(kCurveColour, 1.5));
        painter.drawLine(tip, tip + QPointF(12, 0));
        painter.drawLine(tip, tip + QPointF(5, -4));
        painter.drawLine(tip, tip + QPointF(5, 4));
        painter.setFont(Font(10));
        Text(painter, QRectF(tip.x() - 10, tip.y() - 22, 80, 12), Qt::AlignLeft | Qt::AlignVCenter,
             FormatRegional(beyond, 2) + "%");
    }

    // The score axis, with the break when it is cut.
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(Font(11));
    for (const auto& [from, to] : axis.Segments()) painter.drawLine(QPointF(x(from), curve.bottom()), QPointF(x(to), curve.bottom()));
    for (double tick : axis.Ticks()) {
        painter.drawLine(QPointF(x(tick), curve.bottom()), QPointF(x(tick), curve.bottom() + kTickLength));
        Text(painter, QRectF(x(tick) - 40, curve.bottom() + kTickLength, 80, kTickLabelHeight), Qt::AlignCenter,
             AxisNumber(tick));
    }
    Text(painter, QRectF(curve.left(), curve.bottom() + kTickLength + kTickLabelHeight, curve.width(), kTickLabelHeight),
         Qt::AlignCenter, "Punteggio (media " + AxisNumber(c.mean) + ", deviazione standard " + AxisNumber(c.sd) + ")");
    if (axis.Cut()) {
        const auto [left, right] = axis.CutFractions();
        const double a = curve.left() + left * curve.width(), b = curve.left() + right * curve.width();
        painter.setPen(QPen(kCutColour, 2));
        for (double at : {a + 4, b - 4}) {
            painter.drawLine(QPointF(at - 4, curve.bottom() + 8), QPointF(at + 4, curve.bottom() - 8));
        }
        painter.setPen(kCutColour);
        Text(painter, QRectF(curve.left(), curve.bottom() + kTickLength + 2 * kTickLabelHeight, curve.width(),
                             kTickLabelHeight),
             Qt::AlignCenter, texts.cut);
    }

    // The share below the subject, over the curve.
    painter.setPen(kCurveColour);
    painter.setFont(Font(14, true));
    Text(painter, QRectF(kMargin, kShadedTop, kPictureWidth - 2 * kMargin, kShadedHeight), Qt::AlignCenter, texts.shaded);

    // The subject's line: crisp, so that it stands at one place.
    const double subject = std::round(x(c.score));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(kSubjectLineRgb), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(subject, curve.top()), QPointF(subject, curve.bottom()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(Font(12, true));
    const bool labelLeft = subject > curve.center().x();
    Text(painter, QRectF(labelLeft ? subject - 266 : subject + 6, curve.top(), 260, 18),
         (labelLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts.subject);

    // The percentage on a scale from 0 to 100, with its 95% interval.
    const double scaleLeft = curve.left(), scaleWidth = curve.width();
    const auto px = [&](double percent) { return scaleLeft + std::clamp(percent, 0.0, 100.0) / 100 * scaleWidth; };
    painter.setFont(Font(11));
    painter.setPen(Qt::black);
    Text(painter, QRectF(scaleLeft, kScaleTop - 32, scaleWidth, 18), Qt::AlignCenter, texts.scale);
    painter.fillRect(QRectF(QPointF(px(c.percentLower), kScaleTop - kBandHeight / 2),
                            QPointF(std::max(px(c.percentUpper), px(c.percentLower) + 2), kScaleTop + kBandHeight / 2)),
                     kBandColour);
    painter.drawLine(QPointF(scaleLeft, kScaleTop), QPointF(scaleLeft + scaleWidth, kScaleTop));
    for (int percent = 0; percent <= 100; percent += 10) {
        painter.drawLine(QPointF(px(percent), kScaleTop), QPointF(px(percent), kScaleTop + kTickLength));
        Text(painter, QRectF(px(percent) - 30, kScaleTop + kTickLength, 60, kTickLabelHeight), Qt::AlignCenter,
             std::to_string(percent) + "%");
    }
    painter.setBrush(kCurveColour);
    painter.drawEllipse(QPointF(px(c.percentBelow), kScaleTop), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(Font(13));
    Text(painter, QRectF(kMargin, kScaleTop + 30, kPictureWidth - 2 * kMargin, 20), Qt::AlignCenter, texts.interval);
    Text(painter, QRectF(kMargin, kScaleTop + 56, kPictureWidth - 2 * kMargin, 20), Qt::AlignCenter, texts.difference);
    if (!texts.outside.empty()) {
        painter.setFont(Font(11));
        painter.setPen(kCutColour);
        Text(painter, QRectF(kMargin, kScaleTop + 82, kPictureWidth - 2 * kMargin, 18), Qt::AlignCenter,
             texts.outside);
    }
    painter.restore();
}

std::string PictureFile(const PictureCase& c, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        QImage image(static_cast<int>(2 * kPictureWidth), static_cast<int>(2 * kPictureHeight), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(2, 2);
        DrawResultPicture(painter, c);
        painter.end();
        if (!image.save(&buffer, "PNG")) throw std::runtime_error("Impossibile creare l'immagine PNG");
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(static_cast<int>(kPictureWidth), static_cast<int>(kPictureHeight)));
        generator.setViewBox(QRectF(0, 0, kPictureWidth, kPictureHeight));
        generator.setTitle("Grafico");
        QPainter painter(&generator);
        DrawResultPicture(painter, c);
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
        const double scale = std::min(page.width() / kPictureWidth, page.height() / kPictureHeight);
        painter.scale(scale, scale);
        DrawResultPicture(painter, c);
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
        setMinimumSize(static_cast<int>(kPictureWidth / 3), static_cast<int>(kPictureHeight / 3));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {static_cast<int>(kPictureWidth), static_cast<int>(kPictureHeight)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const double scale = std::min(width() / kPictureWidth, height() / kPictureHeight);
        painter.translate((width() - scale * kPictureWidth) / 2, (height() - scale * kPictureHeight) / 2);
        painter.scale(scale, scale);
        DrawResultPicture(painter, case_);
    }

private:
    const PictureCase& case_;
};

}  // namespace

ResultPictureWindow::ResultPictureWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("resultPictureWindow");
    setWindowTitle("Grafico dell'ultimo soggetto");
    setFont(InterfaceFont(13));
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

void ResultPictureWindow::SetCase(const PictureCase& c) {
    case_ = c;
    view_->update();
}

void ResultPictureWindow::onSaveClicked() {
    RunHandler([&] {
        const auto chosen =
            ChooseSaveFile(saveName_, {"Immagine PNG (*.png)", "Immagine SVG (*.svg)", "Documento PDF (*.pdf)"});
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
        if (const auto failure = WriteWholeFile(name, PictureFile(case_, format))) {
            throw std::runtime_error("Impossibile scrivere il file " + name + ": " + *failure);
        }
        saveName_ = name;
    });
}

void ResultPictureWindow::onPrintClicked() {
    RunHandler([&] { PrintPicture(PictureFile(case_, PictureFormat::Svg)); });
}
