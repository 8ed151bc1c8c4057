/*
 * Turns positions in millimetres into device pixels with one factor and passes them to the
 * borrowed painter. Text goes through a cache that keeps a font together with its metrics on the
 * target device, so the measuring that picks a size, a wrap or a row height agrees with what is
 * later drawn. Table cells use one fit test both to draw and to report their height, and wrapped
 * text has one routine that measures or paints. Without a painter, drawing calls leave no output
 * while heights and line splits are still worked out.
 */
#include "nfe_component/danfe/desenho.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace nfe {

// Keeps the metrics tied to the device the font will be drawn on; metrics for another resolution
// would give widths that don't match the output.
struct Desenho::FonteMedida {
  FonteMedida(const QFont& f, QPaintDevice* d) : fonte(f), medida(f, d) {}
  QFont fonte;
  QFontMetricsF medida;
};

namespace {

constexpr double kEspessuraLinhaMm = 0.2;

}  // namespace

// The factor is read once, from the horizontal resolution, and serves both axes: 254 dpi gives 10
// pixels per millimetre.
Desenho::Desenho(QPainter* pintor, QPaintDevice& dispositivo)
    : pintor_(pintor),
      dispositivo_(dispositivo),
      pixelsPorMm_(dispositivo.logicalDpiX() / 25.4) {}

// Defined here because the map's unique_ptr needs the complete FonteMedida to delete it, and the
// header only declares that type.
Desenho::~Desenho() = default;

// Creates the font on first use. The reference stays valid while later calls add fonts, which
// Texto relies on when it asks for a second size.
Desenho::FonteMedida& Desenho::Fonte(double pontos, bool negrito) {
  // Packs tenths of a point, bold and fixed pitch into one number: 7.5 bold sans-serif gives (75 *
  // 2 + 1) * 2 + 0 = 302. Sizes that round to the same tenth share the entry created first.
  const int chave = (static_cast<int>(std::lround(pontos * 10)) * 2 + (negrito ? 1 : 0)) * 2 + (monoespacada_ ? 1 : 0);
  auto it = fontes_.find(chave);
  if (it == fontes_.end()) {
    QFont fonte(monoespacada_ ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    // Steers the substitution to the same kind of face when the family is not installed.
    fonte.setStyleHint(monoespacada_ ? QFont::Monospace : QFont::SansSerif);
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    it = fontes_.emplace(chave, std::make_unique<FonteMedida>(fonte, &dispositivo_)).first;
  }
  return *it->second;
}

void Desenho::Caixa(double x, double y, double largura, double altura) {
  if (!pintor_) return;
  pintor_->setPen(QPen(Qt::black, Px(kEspessuraLinhaMm)));
  pintor_->setBrush(Qt::NoBrush);
  pintor_->drawRect(QRectF(Px(x), Px(y), Px(largura), Px(altura)));
}

void Desenho::Linha(double x1, double y1, double x2, double y2, bool tracejada) {
  if (!pintor_) return;
  QPen caneta(Qt::black, Px(kEspessuraLinhaMm));
  if (tracejada) caneta.setStyle(Qt::DashLine);
  pintor_->setPen(caneta);
  pintor_->drawLine(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2)));
}

void Desenho::Preencher(double x, double y, double largura, double altura, int cinza) {
  if (!pintor_) return;
  pintor_->fillRect(QRectF(Px(x), Px(y), Px(largura), Px(altura)), QColor(cinza, cinza, cinza));
}

void Desenho::Texto(double x, double y, double largura, double altura, const QString& texto,
                    double pontos, bool negrito, int alinhamento) {
  if (!pintor_ || texto.isEmpty()) return;
  FonteMedida& f = Fonte(pontos, negrito);
  const double margem = Px(0.6);
  // The box loses 0.6 mm on each side. MedirOuDesenhar, Linhas and CabeEmUmaLinha take off the
  // same margin and must change with it.
  const QRectF caixa(Px(x) + margem, Px(y), std::max(0.0, Px(largura) - 2 * margem), Px(altura));
  QString linha = texto;
  linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // A value that does not fit is drawn smaller (down to 60% of its size, in
  // quarter points) before anything of it is cut off.
  FonteMedida* fonte = &f;
  const double larguraTexto = f.medida.horizontalAdvance(linha);
  if (larguraTexto > caixa.width()) {
    // With 8 points, a 50 pixel box and a 60 pixel text, 6.67 is rounded down to 6.5. A 120 pixel
    // text would ask for 3.25, so the lower limit of 4.8 applies.
    const double menor =
        std::max(pontos * 0.6, std::floor(pontos * caixa.width() / larguraTexto * 4) / 4);
    fonte = &Fonte(menor, negrito);
    // Measured again because the lower limit may still be too wide and widths need not shrink
    // exactly with the point size.
    if (fonte->medida.horizontalAdvance(linha) > caixa.width()) {
      linha = fonte->medida.elidedText(linha, Qt::ElideRight, caixa.width());
    }
  }
  pintor_->setFont(fonte->fonte);
  pintor_->setPen(Qt::black);
  pintor_->drawText(caixa, alinhamento | Qt::TextSingleLine, linha);
}

// Tests at the smallest size Texto would go down to, in normal weight: a 10 point text is measured
// at 6.
bool Desenho::CabeEmUmaLinha(double largura, const QString& texto, double pontos) {
  const double disponivel = Px(largura) - 2 * Px(0.6);
  return Fonte(pontos * 0.6, false).medida.horizontalAdvance(texto) <= disponivel;
}

// A text that fits goes to Texto even if it holds a "\n", which then becomes a space.
void Desenho::Celula(double x, double y, double largura, double altura, const QString& texto,
                     double pontos, int alinhamento) {
  if (CabeEmUmaLinha(largura, texto, pontos)) {
    Texto(x, y, largura, altura, texto, pontos, false, alinhamento);
  } else {
    // Wrapped text starts at the top of the cell and ignores `altura`, so the row must already be
    // as tall as AlturaCelula says. Only the horizontal part of the alignment applies.
    Paragrafo(x, y, largura, texto, pontos, false, alinhamento & Qt::AlignHorizontal_Mask);
  }
}

// Repeats Celula's choice so that height and drawing agree. An empty text that passes the fit test
// still counts as one line.
double Desenho::AlturaCelula(double largura, const QString& texto, double pontos) {
  return CabeEmUmaLinha(largura, texto, pontos) ? AlturaLinha(pontos)
                                                : AlturaParagrafo(largura, texto, pontos);
}

double Desenho::AlturaLinha(double pontos, bool negrito) {
  return Fonte(pontos, negrito).medida.lineSpacing() / pixelsPorMm_;
}

double Desenho::Paragrafo(double x, double y, double largura, const QString& texto, double pontos,
                          bool negrito, int alinhamento) {
  return MedirOuDesenhar(pintor_, x, y, largura, texto, pontos, negrito, alinhamento);
}

// The painter is a parameter rather than the member so that AlturaParagrafo can pass null and
// measure even while painting.
double Desenho::MedirOuDesenhar(QPainter* pintor, double x, double y, double largura,
                                const QString& texto, double pontos, bool negrito,
                                int alinhamento) {
  if (texto.isEmpty()) return 0;
  FonteMedida& f = Fonte(pontos, negrito);
  const double margem = Px(0.6);
  // At least one pixel, so a box narrower than its margins still gives the layout a positive
  // width.
  const double larguraPx = std::max(1.0, Px(largura) - 2 * margem);
  QTextOption opcao(static_cast<Qt::Alignment>(alinhamento));
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  double alturaPx = 0;
  if (pintor) {
    pintor->setFont(f.fonte);
    pintor->setPen(Qt::black);
  }
  const QStringList paragrafos = texto.split(QLatin1Char('\n'));
  for (const QString& paragrafo : paragrafos) {
    if (paragrafo.isEmpty()) {
      // An empty paragraph takes a full line: "a\n\nb" is three lines high.
      alturaPx += f.medida.lineSpacing();
      continue;
    }
    QTextLayout layout(paragrafo, f.fonte, &dispositivo_);
    layout.setTextOption(opcao);
    layout.beginLayout();
    double alturaParagrafo = 0;
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
      linha.setLineWidth(larguraPx);
      linha.setPosition(QPointF(0, alturaParagrafo));
      // Advances by the font's own spacing, the one AlturaLinha reports, so n lines take n times
      // that height.
      alturaParagrafo += f.medida.lineSpacing();
    }
    layout.endLayout();
    // Line positions are relative to this paragraph; `alturaPx` still holds only the height of
    // those before it.
    if (pintor) layout.draw(pintor, QPointF(Px(x) + margem, Px(y) + alturaPx));
    alturaPx += alturaParagrafo;
  }
  return alturaPx / pixelsPorMm_;
}

// Width, wrap mode and font have to match MedirOuDesenhar, or the lines would break elsewhere when
// drawn. Covers normal weight only.
QStringList Desenho::Linhas(double largura, const QString& texto, double pontos) {
  QStringList saida;
  if (texto.isEmpty()) return saida;
  FonteMedida& f = Fonte(pontos, false);
  const double larguraPx = std::max(1.0, Px(largura) - 2 * Px(0.6));
  QTextOption opcao;
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
    if (paragrafo.isEmpty()) {
      saida << QString();
      continue;
    }
    QTextLayout layout(paragrafo, f.fonte, &dispositivo_);
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
      linha.setLineWidth(larguraPx);
      // The line's start and length index into `paragrafo`, not into the whole text.
      saida << paragrafo.mid(linha.textStart(), linha.textLength());
    }
    layout.endLayout();
  }
  return saida;
}

// `desenhar` is not called when only measuring, so it must not compute sizes needed elsewhere.
// With (x, y) = (10, 100), what it draws at (5, 2) lands at (12, 95).
void Desenho::GiradoParaEsquerda(double x, double y, const std::function<void()>& desenhar) {
  if (!pintor_) return;
  pintor_->save();
  pintor_->translate(Px(x), Px(y));
  pintor_->rotate(-90);
  desenhar();
  pintor_->restore();
}

void Desenho::Campo(double x, double y, double largura, double altura, const QString& rotulo,
                    const QString& valor, int alinhamento, double pontos, bool negrito) {
  Caixa(x, y, largura, altura);
  // The caption gets half the box up to 2.6 mm: a 6 mm box leaves 3.4 mm for the value, a 4 mm box
  // splits into 2 and 2.
  const double alturaRotulo = std::min(altura / 2, 2.6);
  Texto(x, y + 0.2, largura, alturaRotulo, rotulo, 5);
  Texto(x, y + alturaRotulo, largura, altura - alturaRotulo, valor, pontos, negrito,
        alinhamento | Qt::AlignVCenter);
}

void Desenho::Code128(double x, double y, double largura, double altura,
                      const SimboloCode128& simbolo) {
  if (!pintor_ || simbolo.LarguraModulos <= 0) return;
  // Bars are placed in modules, so the symbol stretches to the given width: 120 modules in 60 mm
  // are 0.5 mm each.
  const double modulo = Px(largura) / simbolo.LarguraModulos;
  pintor_->fillRect(QRectF(Px(x), Px(y), Px(largura), Px(altura)), Qt::white);
  QPainterPath barras;
  // Winding fill keeps overlapping bars solid, where the default odd-even rule would blank the
  // overlap.
  barras.setFillRule(Qt::WindingFill);
  for (const BarraCodigo& b : simbolo.Barras) {
    barras.addRect(QRectF(Px(x) + b.inicio * modulo, Px(y), b.largura * modulo, Px(altura)));
  }
  pintor_->fillPath(barras, Qt::black);
}

// The white ground extends two modules beyond the square on every side: a 25 module symbol 25 mm
// wide covers 29 mm, and callers need to leave that room.
void Desenho::QrCode(double x, double y, double lado, const SimboloQrCode& simbolo) {
  if (!pintor_ || simbolo.Lado <= 0) return;
  const double modulo = Px(lado) / simbolo.Lado;
  // A white ground with a quiet zone, so no stamp under it reaches a reader.
  pintor_->fillRect(QRectF(Px(x) - 2 * modulo, Px(y) - 2 * modulo, Px(lado) + 4 * modulo,
                           Px(lado) + 4 * modulo),
                    Qt::white);
  QPainterPath escuros;
  escuros.setFillRule(Qt::WindingFill);
  // Runs of dark modules per row: fewer shapes and no seams between them.
  for (int linha = 0; linha < simbolo.Lado; ++linha) {
    int coluna = 0;
    while (coluna < simbolo.Lado) {
      if (!simbolo.Escuro(coluna, linha)) {
        ++coluna;
        continue;
      }
      const int inicio = coluna;
      while (coluna < simbolo.Lado && simbolo.Escuro(coluna, linha)) ++coluna;
      // Dark columns 3 to 5 end with `coluna` at 6 and give one rectangle three modules wide.
      escuros.addRect(QRectF(Px(x) + inicio * modulo, Px(y) + linha * modulo,
                             (coluna - inicio) * modulo, modulo));
    }
  }
  pintor_->fillPath(escuros, Qt::black);
}

void Desenho::Imagem(double x, double y, double largura, double altura, const QImage& imagem,
                     bool esticar) {
  if (!pintor_ || imagem.isNull()) return;
  if (esticar) {
    pintor_->drawImage(QRectF(Px(x), Px(y), Px(largura), Px(altura)), imagem);
    return;
  }
  // A 200 by 100 image in a 30 by 30 mm box becomes 30 by 15 mm, with 7.5 mm left above and below.
  const QSizeF tamanho = QSizeF(imagem.size()).scaled(QSizeF(Px(largura), Px(altura)),
                                                      Qt::KeepAspectRatio);
  const QRectF alvo(Px(x) + (Px(largura) - tamanho.width()) / 2,
                    Px(y) + (Px(altura) - tamanho.height()) / 2, tamanho.width(), tamanho.height());
  pintor_->drawImage(alvo, imagem);
}

void Desenho::MarcaDagua(double x, double y, double largura, double altura, const QString& texto) {
  if (!pintor_ || texto.isEmpty()) return;
  // Drawn as outlines, not text: a diagonal text would be read into the
  // lines it crosses by anything that extracts the page's text.
  const bool vertical = altura > largura;
  const double comprimento = vertical ? altura : largura;
  // The 40 points are only a starting size, since the outline is scaled to the box below.
  QFont fonte = Fonte(40, true).fonte;
  QPainterPath contorno;
  contorno.addText(0, 0, fonte, texto);
  const QRectF caixa = contorno.boundingRect();
  // Text made only of spaces has no outline; this avoids dividing by zero.
  if (caixa.width() <= 0) return;
  // Before rotation the text spans 80% of the longer side: 224 mm in a box 280 mm tall.
  const double escala = Px(comprimento) * 0.8 / caixa.width();
  pintor_->save();
  // Set before the rotation so the clip stays square with the page; restore() removes it again.
  pintor_->setClipRect(QRectF(Px(x), Px(y), Px(largura), Px(altura)));
  // Transforms reach the outline in reverse order: its centre moves to the origin, then it is
  // scaled, turned and carried to the middle of the box.
  pintor_->translate(Px(x + largura / 2), Px(y + altura / 2));
  pintor_->rotate(vertical ? -60 : -25);
  pintor_->scale(escala, escala);
  pintor_->translate(-caixa.center());
  pintor_->fillPath(contorno, QColor(210, 210, 210));
  pintor_->restore();
}

}  // namespace nfe
