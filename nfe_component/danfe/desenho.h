// Desenho: the drawing primitives of the printouts in millimetres over one
// QPainter: boxes, labelled fields, single-line and wrapped text, bar code,
// QR code, image and watermark. Without a painter it only measures, so a
// layout can be sized before its page exists. Fonts come from one sans-serif
// family (DejaVu Sans when installed) so the PDF embeds real text.
// Borrows the painter and the device; one thread (the painter's).
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "nfe_component/danfe/codigos_graficos.h"

class QImage;
class QPaintDevice;
class QPainter;

namespace nfe {

class Desenho {
 public:
  // `pintor` may be null (measuring only). `dispositivo` gives the metrics
  // and resolution; it must outlive this object.
  Desenho(QPainter* pintor, QPaintDevice& dispositivo);
  ~Desenho();
  Desenho(const Desenho&) = delete;
  Desenho& operator=(const Desenho&) = delete;

  bool Pintando() const { return pintor_ != nullptr; }
  // From now on texts (drawn and measured) use the fixed-pitch family
  // (DejaVu Sans Mono), e.g. for the columns of a receipt's item lines.
  void SetMonoespacada(bool valor) { monoespacada_ = valor; }
  double Px(double mm) const { return mm * pixelsPorMm_; }

  // A rectangle with a thin line.
  void Caixa(double x, double y, double largura, double altura);
  void Linha(double x1, double y1, double x2, double y2, bool tracejada = false);
  // A filled rectangle (grey levels 0 black .. 255 white).
  void Preencher(double x, double y, double largura, double altura, int cinza);

  // One line of text in the box; when it does not fit it is drawn smaller,
  // down to 60% of `pontos`, and only then elided at its right end.
  // `alinhamento` is a Qt::Alignment value.
  void Texto(double x, double y, double largura, double altura, const QString& texto,
             double pontos, bool negrito = false, int alinhamento = Qt::AlignLeft | Qt::AlignVCenter);

  // Text wrapped into `largura` (at word boundaries, inside a word only when
  // it is wider than the line; "\n" starts a new line). Draws when painting;
  // returns the height taken in millimetres either way.
  double Paragrafo(double x, double y, double largura, const QString& texto, double pontos,
                   bool negrito = false, int alinhamento = Qt::AlignLeft);
  // The lines Paragrafo would draw the text in (an empty line for each empty
  // paragraph), so a text can be split between boxes.
  QStringList Linhas(double largura, const QString& texto, double pontos);
  // Runs `desenhar` with the drawing turned a quarter to the left around
  // (x, y): what it draws at (u, v) lands at (x + v, y - u).
  void GiradoParaEsquerda(double x, double y, const std::function<void()>& desenhar);
  // The height Paragrafo would take.
  double AlturaParagrafo(double largura, const QString& texto, double pontos, bool negrito = false) {
    return MedirOuDesenhar(nullptr, 0, 0, largura, texto, pontos, negrito, Qt::AlignLeft);
  }
  // A cell of a table: one line (drawn smaller when needed, see Texto) when
  // the text fits at 60% of `pontos`, else wrapped like Paragrafo. Nothing
  // of the text is lost either way.
  void Celula(double x, double y, double largura, double altura, const QString& texto,
              double pontos, int alinhamento);
  // The height Celula takes.
  double AlturaCelula(double largura, const QString& texto, double pontos);
  // Height of one text line of that font, in millimetres.
  double AlturaLinha(double pontos, bool negrito = false);

  // A box with a small caption at its top left and a value under it.
  void Campo(double x, double y, double largura, double altura, const QString& rotulo,
             const QString& valor, int alinhamento = Qt::AlignLeft, double pontos = 7.5,
             bool negrito = false);

  void Code128(double x, double y, double largura, double altura, const SimboloCode128& simbolo);
  void QrCode(double x, double y, double lado, const SimboloQrCode& simbolo);
  // The image scaled to fit the box, keeping its proportions, centred.
  // A picture's own length in millimetres, taking 96 pixels an inch.
  static double PixelsEmMm(int pixels) { return pixels * 25.4 / 96.0; }
  // Fitted into the box, centred and in proportion; `esticar` fills the box.
  void Imagem(double x, double y, double largura, double altura, const QImage& imagem,
              bool esticar = false);
  // Large light text across the box, rotated when the box is taller than
  // wide; nothing of it is drawn outside the box.
  void MarcaDagua(double x, double y, double largura, double altura, const QString& texto);

 private:
  struct FonteMedida;
  FonteMedida& Fonte(double pontos, bool negrito);
  bool CabeEmUmaLinha(double largura, const QString& texto, double pontos);
  double MedirOuDesenhar(QPainter* pintor, double x, double y, double largura,
                         const QString& texto, double pontos, bool negrito, int alinhamento);

  QPainter* pintor_;
  QPaintDevice& dispositivo_;
  double pixelsPorMm_;
  std::map<int, std::unique_ptr<FonteMedida>> fontes_;
  bool monoespacada_ = false;
};

}  // namespace nfe
