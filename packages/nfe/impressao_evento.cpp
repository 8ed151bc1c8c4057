/*
 * Lays out a correction letter on a single A4 page and, for the PDF destination, saves it.
 * DesenharCartaCorrecao chooses which fields appear, while Pagina owns the painter and a vertical
 * position in millimetres that moves down with each text and bar code, so the order of the calls
 * is the layout. ImprimirEvento paints into memory first and replaces the target file only when
 * the PDF is complete, then records its path.
 */
#include "packages/nfe/impressao_evento.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <stdexcept>

#include "platform/core/runtime_folder.h"
#include "nfe_component/danfe/codigos_graficos.h"
#include "nfe_component/danfe/desenho.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/whole_file.h"

namespace packages::nfe {

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

std::string DataHora(platform::TDateTime t) {
  // Zero stands for a date that is not known and prints as nothing instead of as the calendar's
  // day zero.
  return t == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", t);
}

// The key in groups of four digits, as printed documents show it.
std::string ChaveFormatada(const std::string& chave) {
  std::string out;
  for (size_t i = 0; i < chave.size(); ++i) {
    // The space goes before every fourth character except the first, so "12345678" becomes "1234
    // 5678" with none at the end.
    if (i > 0 && i % 4 == 0) out += ' ';
    out += chave[i];
  }
  return out;
}

// Draws in millimetres on the device's page, top to bottom.
class Pagina {
 public:
  explicit Pagina(QPagedPaintDevice& d) : painter_(&d), desenho_(&painter_, d) {
    if (!painter_.isActive()) throw std::runtime_error("Não foi possível iniciar a impressão da carta de correção.");
    // An inch is 25.4 mm, so this is device pixels per millimetre: about 11.81 at 300 dpi. All
    // positions in the class are in millimetres until Ret multiplies them by it.
    escala_ = d.logicalDpiX() / 25.4;
    // The device width less a 12 mm margin on each side: a paintable width of 190 mm leaves 166.
    largura_ = d.width() / escala_ - 2 * kMargem;
    altura_ = d.height() / escala_;
    y_ = kMargem;
  }
  // The stamp across the page, under everything drawn after it.
  void MarcaDagua(const std::string& texto) {
    desenho_.MarcaDagua(kMargem, 60, largura_, altura_ - 120, Q(texto));
  }
  void Aviso(const std::string& texto) { Texto(texto, 9, true, Qt::AlignHCenter); }
  void CodigoBarras(const std::string& chave) {
    const ::nfe::SimboloCode128 simbolo = ::nfe::CodificarCode128(chave);
    // With no bars to draw the position stays put, so the next field closes the gap.
    if (simbolo.Barras.empty()) return;
    const double largura = std::min(largura_, 110.0);
    desenho_.Code128(kMargem, y_, largura, 12, simbolo);
    y_ += 13;
  }
  void Titulo(const std::string& texto) {
    Texto(texto, 14, true, Qt::AlignHCenter);
    y_ += 2;
  }
  void Campo(const std::string& rotulo, const std::string& valor) {
    Texto(rotulo, 7, false, Qt::AlignLeft);
    // A single space still has the height of a line, so an empty field keeps its row under the
    // label.
    Texto(valor.empty() ? std::string(" ") : valor, 10, true, Qt::AlignLeft);
    y_ += 1;
  }
  void Bloco(const std::string& rotulo, const std::string& valor, int pontos) {
    y_ += 2;
    Texto(rotulo, 8, true, Qt::AlignLeft);
    // The frame's height is known only after the text has moved y_, so the top is saved and the
    // frame drawn last. With topo at 100 and y_ at 130 it runs from 99 to 130.
    const double topo = y_;
    Texto(valor, pontos, false, Qt::AlignLeft | Qt::AlignJustify);
    painter_.drawRect(Ret(kMargem - 1, topo - 1, largura_ + 2, y_ - topo + 1));
    y_ += 1;
  }

 private:
  static constexpr double kMargem = 12;
  QRectF Ret(double x, double y, double w, double h) const {
    return QRectF(x * escala_, y * escala_, w * escala_, h * escala_);
  }
  void Texto(const std::string& texto, int pontos, bool negrito, Qt::Alignment alinhamento) {
    QFont fonte("DejaVu Sans");
    fonte.setPointSize(pontos);
    fonte.setBold(negrito);
    painter_.setFont(fonte);
    // The 1000 mm height is only room to wrap into. boundingRect reports what the text really
    // uses, and that height plus half a millimetre moves y_.
    const QRectF area = Ret(kMargem, y_, largura_, 1000);
    const QRectF usado = painter_.boundingRect(area, static_cast<int>(alinhamento | Qt::TextWordWrap), Q(texto));
    painter_.drawText(area, static_cast<int>(alinhamento | Qt::TextWordWrap), Q(texto));
    y_ += usado.height() / escala_ + 0.5;
  }

  // Must stay declared before desenho_, whose constructor receives a pointer to it.
  QPainter painter_;
  ::nfe::Desenho desenho_;
  double escala_ = 1;
  double largura_ = 0;
  double altura_ = 0;
  double y_ = 0;
};

}  // namespace

int DesenharCartaCorrecao(const DadosCartaCorrecao& dados, QPagedPaintDevice& dispositivo) {
  // Set before Pagina is built, because its constructor starts painting and reads the page's width
  // and height.
  dispositivo.setPageSize(QPageSize(QPageSize::A4));
  Pagina p(dispositivo);
  // Anything but the exact production text counts as homologation, an empty value included, so a
  // letter of unknown environment still gets the stamp.
  const bool homologacao = dados.ambiente != "PRODUÇÃO";
  if (homologacao) p.MarcaDagua("SEM VALOR FISCAL");
  p.Titulo("CARTA DE CORREÇÃO ELETRÔNICA");
  if (homologacao) p.Aviso("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
  p.Campo("AMBIENTE", dados.ambiente);
  p.Campo("CHAVE DE ACESSO DA NF-e", ChaveFormatada(dados.chave));
  p.CodigoBarras(platform::OnlyDigits(dados.chave));
  // Zero is the default left when the note could not be read; the whole line is then omitted. A
  // missing emission date alone leaves just its place blank.
  if (dados.numero != 0) {
    p.Campo("MODELO / SÉRIE / NÚMERO / EMISSÃO", std::to_string(dados.modelo) + " / " + std::to_string(dados.serie) +
                                                     " / " + std::to_string(dados.numero) + " / " +
                                                     (dados.emissao == 0 ? std::string()
                                                                         : platform::FormatDateTime("dd/mm/yyyy", dados.emissao)));
  }
  if (!dados.emitente.empty()) {
    p.Campo("EMITENTE", dados.emitente + " - CNPJ/CPF " + ::nfe::FormatarCNPJCPF(dados.cnpjEmitente));
    p.Campo("ENDEREÇO DO EMITENTE", dados.enderecoEmitente);
    p.Campo("INSCRIÇÃO ESTADUAL DO EMITENTE", dados.ieEmitente);
  }
  if (!dados.destinatario.empty()) {
    p.Campo("DESTINATÁRIO",
            dados.destinatario + " - CNPJ/CPF " + ::nfe::FormatarCNPJCPF(dados.documentoDestinatario));
  }
  p.Campo("ÓRGÃO / SEQUÊNCIA DO EVENTO", dados.orgao + " / " + std::to_string(dados.sequencia));
  p.Campo("DATA E HORA DO EVENTO", DataHora(dados.evento));
  p.Campo("PROTOCOLO DE AUTORIZAÇÃO", dados.protocolo + "  " + DataHora(dados.registro));
  p.Bloco("CORREÇÃO", dados.correcao, 10);
  p.Bloco("CONDIÇÕES DE USO", dados.condicaoUso, 7);
  return 1;
}

void DestinoEventoPdf::ImprimirEvento(const DadosCartaCorrecao& dados) {
  const std::string chave = platform::OnlyDigits(dados.chave);
  // An NF-e access key has 44 digits. The check comes before the folder is made or anything is
  // drawn, because the key becomes the file name.
  if (chave.size() != 44) throw std::runtime_error("Chave de acesso inválida para o nome do PDF: " + dados.chave);
  // A folder that cannot be made is told by the write below.
  (void)platform::CriarPastas(pasta_);
  QBuffer saida;
  saida.open(QIODevice::WriteOnly);
  {
    // The inner block destroys the writer before the buffer is read, so the PDF is finished by
    // then. The painter has already ended, when DesenharCartaCorrecao returned.
    QPdfWriter pdf(&saida);
    // The resolution has to be fixed before drawing, since Pagina derives its scale from it.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("CC-e ") + Q(chave));
    DesenharCartaCorrecao(dados, pdf);
  }
  const std::filesystem::path caminho =
      std::filesystem::path(pasta_) / (chave + "-cce-" + std::to_string(dados.sequencia) + ".pdf");
  // Printing the same key and sequence again replaces the earlier file. The path is recorded only
  // after this call returns, so a write that throws leaves no entry, while a repeated print adds
  // the same path twice.
  platform::ReplaceFileAtomically(caminho,
                                  std::string_view(saida.data().constData(), static_cast<size_t>(saida.data().size())));
  impressos_.push_back(caminho.string());
}

}  // namespace packages::nfe
