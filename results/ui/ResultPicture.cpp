/*
 * Draws the picture of a computed case in fixed units and reuses that one drawing for the window,
 * the saved files and the printer. DrawResultPicture takes the score axis and the labels from the
 * case and paints through a QPainter its caller has prepared; PictureFile scales such a painter to
 * suit each format and returns the file's bytes. The dialog owns the case, its view paints from a
 * reference to it, and saving and printing turn the same case into bytes. Both of those handlers
 * run inside RunHandler, which catches the errors raised on the way.
 */
#include "results/ui/ResultPicture.h"

#include <QBuffer>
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
#include "text/WholeFile.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/WindowLook.h"

namespace {

// Layout of the picture, in its own units (kPictureWidth x kPictureHeight).
constexpr double kMargin = 24;
// The rows above the curve must not overlap: the title takes 16 to 42, the inputs 44 to 62, the
// shaded share 68 to 88, and the curve starts at 96.
constexpr double kTitleTop = 16, kTitleHeight = 26;
constexpr double kInputsTop = 44, kInputsHeight = 18;
constexpr double kShadedTop = 68, kShadedHeight = 20;
constexpr double kCurveLeft = 60, kCurveRight = 40;
constexpr double kCurveTop = 96, kCurveBottom = 360;
constexpr double kTickLength = 6, kTickLabelHeight = 18;
// The three text rows under the axis end at 360 + 6 + 3 * 18 = 420 and this scale's caption starts
// at 474 - 32 = 442, so lowering the curve's bottom by more than 22 makes them collide. The last
// line of text ends at 474 + 56 + 20 = 550, which the picture's height has to cover.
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

double Density(double score, const PictureCase& c) {
    const double u = (score - c.mean) / c.sd;
    return std::exp(-u * u / 2);
}

void Text(QPainter& painter, const QRectF& box, int flags, const std::string& text) {
    painter.drawText(box, flags, FromUtf8(text));
}

}  // namespace

QRectF PictureCurveArea() {
    return {kCurveLeft, kCurveTop, kPictureWidth - kCurveLeft - kCurveRight, kCurveBottom - kCurveTop};
}

// Leaves the painter's pen, font, brush and hints as it found them, through save and restore. The
// order of the steps matters, since later shapes cover earlier ones: shade, curve, axis, then the
// subject's line.
void DrawResultPicture(QPainter& painter, const PictureCase& c) {
    const ScoreAxis axis(c);
    const PictureTexts texts = PictureTextsFor(c, axis);
    const QRectF curve = PictureCurveArea();
    const auto x = [&](double score) { return curve.left() + axis.Fraction(score) * curve.width(); };
    // The density is at most 1, so the curve's top stays at 360 - 0.92 * 264, about 117, just
    // under the subject's label, which ends at 96 + 18 = 114.
    const auto y = [&](double density) { return curve.bottom() - 0.92 * density * curve.height(); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(Font(18, true));
    Text(painter, QRectF(kMargin, kTitleTop, kPictureWidth - 2 * kMargin, kTitleHeight),
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, texts.title);
    painter.setFont(Font(11));
    Text(painter, QRectF(kMargin, kInputsTop, kPictureWidth - 2 * kMargin, kInputsHeight),
         Qt::AlignHCenter | Qt::AlignVCenter, texts.inputs);

    // The population, shaded below the subject's score.
    for (const auto& [from, to] : axis.Segments()) {
        // Each segment gets paths of its own; a single path would draw a line across the break.
        QPainterPath line, shade;
        // For a segment wholly above the score this falls below from, and the test further down
        // then skips the shading. With a cut axis and a high score, the population's segment is
        // shaded whole and the subject's up to its middle.
        const double shadeTo = std::min(to, c.score);
        for (int i = 0; i <= kSamples; ++i) {
            const double score = from + (to - from) * i / kSamples;
            const QPointF point(x(score), y(Density(score, c)));
            if (i == 0) line.moveTo(point); else line.lineTo(point);
        }
        if (shadeTo > from) {
            shade.moveTo(x(from), curve.bottom());
            // Sampled anew up to shadeTo instead of reusing the curve's points, so that the shade
            // ends exactly at the score and not at the nearest of them.
            for (int i = 0; i <= kSamples; ++i) {
                const double score = from + (shadeTo - from) * i / kSamples;
                shade.lineTo(x(score), y(Density(score, c)));
            }
            shade.lineTo(x(shadeTo), curve.bottom());
            shade.closeSubpath();
            painter.fillPath(shade, kShadeColour);
        }
        painter.setPen(QPen(kCurveColour, 2));
        painter.drawPath(line);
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
        // The fractions are of the curve's width, as in x, so the marks fall in the blank left
        // between the two axis lines. Each stroke is 8 wide and centred 4 inside its edge, which
        // keeps it within the gap.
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
    // The label goes on the side with more room: right of the centre it ends 6 units before the
    // line (266 = 260 + 6), otherwise it starts 6 units after it.
    const bool labelLeft = subject > curve.center().x();
    Text(painter, QRectF(labelLeft ? subject - 266 : subject + 6, curve.top(), 260, 18),
         (labelLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts.subject);

    // The percentage on a scale from 0 to 100, with its 95% interval.
    const double scaleLeft = curve.left(), scaleWidth = curve.width();
    // Percentages outside 0 to 100 are held at the ends of the scale.
    const auto px = [&](double percent) { return scaleLeft + std::clamp(percent, 0.0, 100.0) / 100 * scaleWidth; };
    painter.setFont(Font(11));
    painter.setPen(Qt::black);
    Text(painter, QRectF(scaleLeft, kScaleTop - 32, scaleWidth, 18), Qt::AlignCenter, texts.scale);
    // The band is at least 2 units wide, so limits that round to nearly the same place still show.
    // With both at 100 it runs 2 units past the end of the scale.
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
    painter.restore();
}

// In each case the painter is ended before the bytes are used, because the drawing is complete in
// its device only then.
std::string PictureFile(const PictureCase& c, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        // Twice the picture's size in pixels, with the painter scaled to match, so that text and
        // lines come out finer. A new QImage holds undefined pixels; the white background
        // DrawResultPicture fills first covers them.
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
        // Size and view box are equal, so one picture unit is one SVG unit and no scaling is
        // needed.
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
        // Set before the painter opens, since the viewport read below is in dots at this
        // resolution.
        writer.setResolution(300);
        writer.setTitle("Grafico");
        QPainter painter(&writer);
        const QRectF page = painter.viewport();
        // The smaller ratio keeps the proportions and fits the whole picture on the page; any
        // space left over is at the right or the bottom.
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

// Shows the case at one pixel per picture unit, which is why its size is fixed.
class PictureView : public QWidget {
public:
    explicit PictureView(const PictureCase& c, QWidget* parent) : QWidget(parent), case_(c) {
        setFixedSize(static_cast<int>(kPictureWidth), static_cast<int>(kPictureHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawResultPicture(painter, case_);
    }

private:
    // Refers to the dialog's own case, so a new one needs only a repaint; the view must not be
    // used without that dialog.
    const PictureCase& case_;
};

}  // namespace

TfrmResultPicture::TfrmResultPicture(QWidget* parent) : QDialog(parent) {
    setObjectName("frmResultPicture");
    setWindowTitle("Grafico dell'ultimo soggetto");
    setFont(InterfaceFont(13));
    auto* layout = new QVBoxLayout(this);
    // The view keeps a reference to case_, so case_ has to stay the same object and be changed by
    // assignment.
    view_ = new PictureView(case_, this);
    layout->addWidget(view_);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("Salva...", this);
    auto* print = new QPushButton("Stampa", this);
    auto* close = new QPushButton("Chiudi", this);
    save->setObjectName("cmdSave");
    print->setObjectName("cmdPrint");
    close->setObjectName("cmdClose");
    for (QPushButton* button : {save, print, close}) {
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmResultPicture::cmdSaveClick);
    connect(print, &QPushButton::clicked, this, &TfrmResultPicture::cmdPrintClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Taken last, when the layout holds the view and the buttons; the view cannot be stretched, so
    // the dialog cannot either.
    setFixedSize(sizeHint());
}

// Copies the case into the object the view refers to, then asks for a repaint, so an open window
// changes to the new subject.
void TfrmResultPicture::SetCase(const PictureCase& c) {
    case_ = c;
    view_->update();
}

void TfrmResultPicture::cmdSaveClick() {
    RunHandler([&] {
        const auto chosen =
            ChooseSaveFile(saveName_, {"Immagine PNG (*.png)", "Immagine SVG (*.svg)", "Documento PDF (*.pdf)"});
        if (!chosen) return;
        std::string name = *chosen;
        // The type follows from what comes after the last dot, in any case of letters: "caso.SVG"
        // is saved as SVG, while "caso.1" has no known type and becomes "caso.1.png".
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
        // A result here means failure and carries its reason; the exception takes it to
        // RunHandler's error box, which adds the full stop.
        if (const auto failure = WriteWholeFile(name, PictureFile(case_, format))) {
            throw std::runtime_error("Impossibile scrivere il file " + name + ": " + *failure);
        }
        // Reached only after a successful write, so a cancelled or failed save leaves the name
        // proposed next time unchanged.
        saveName_ = name;
    });
}

void TfrmResultPicture::cmdPrintClick() {
    // Printing starts from the SVG bytes, so the paper gets the same drawing as a saved SVG file.
    RunHandler([&] { PrintPicture(PictureFile(case_, PictureFormat::Svg)); });
}
