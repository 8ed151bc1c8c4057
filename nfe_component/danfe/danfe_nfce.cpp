#include "nfe_component/danfe/danfe_nfce.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/danfe/codigos_graficos.h"
#include "nfe_component/danfe/desenho.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/danfe/situacao_danfe.h"
#include "nfe_component/danfe/textos_danfe.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

QString QNfce(const std::string& texto) { return QString::fromStdString(texto); }

constexpr double kMargemVertical = 4.0;
constexpr double kLadoQrCode = 35.0;
// Longest sheet drawn as one page: PDF viewers refuse pages past 5 m, and
// printers cut the roll anyway.
constexpr double kFolhaMaxima = 2000.0;
// What a block may overrun the sheet by: the sheet is sized from the same
// sums, which floating point does not always give back to the last bit.
constexpr double kFolga = 0.01;

// Lays the receipt out top to bottom. Measures when its Desenho has no
// painter; paints otherwise, starting a new sheet when a block would cross
// the end of the current one.
class Recibo {
 public:
  Recibo(const TNFe& nfe, const OpcoesDanfe& opcoes, const SimboloQrCode& qr)
      : nfe_(nfe), opcoes_(opcoes), qr_(qr), situacao_(AvaliarSituacao(nfe, opcoes)) {
    const double largura = std::max(40.0, opcoes.LarguraBobina);
    // The A4 margins would eat a third of the roll; keep a small share.
    x0_ = std::clamp(opcoes.MargemEsquerda / 2, 1.0, 5.0);
    largura_ = largura - x0_ - std::clamp(opcoes.MargemDireita / 2, 1.0, 5.0);
    larguraPapel_ = largura;
    if (!opcoes.Logo.empty()) logo_.load(QNfce(opcoes.Logo));
  }

  double LarguraPapel() const { return larguraPapel_; }

  // Runs the layout; returns the height taken. `novaFolha` is called when
  // painting needs another sheet of `alturaFolha`.
  double Compor(Desenho& d, double alturaFolha, const std::function<void()>& novaFolha) {
    d_ = &d;
    alturaFolha_ = alturaFolha;
    novaFolha_ = novaFolha;
    y_ = kMargemVertical;
    total_ = 0;
    // Under the items and totals only: it never crosses the access key or
    // the QR code (their top was found by the measuring run).
    if (d.Pintando() && !situacao_.MarcaDagua.empty()) {
      const double fim = std::min({alturaFolha - kMargemVertical, inicioConsulta_ - 1, y_ + 150.0});
      if (fim > y_) d.MarcaDagua(x0_, y_, largura_, fim - y_, QNfce(situacao_.MarcaDagua));
    }
    Emitente();
    Itens();
    Totais();
    Pagamentos();
    if (!d.Pintando()) inicioConsulta_ = y_;
    // The fiscal foot (key, consumer, number, QR code) goes on one sheet
    // when a sheet can hold it, so a cut receipt keeps it whole.
    if (d.Pintando() && alturaConsultas_ <= alturaFolha - 2 * kMargemVertical) {
      Reservar(alturaConsultas_);
    }
    Consulta();
    Consumidor();
    Identificacao();
    QrCode();
    if (!d.Pintando()) alturaConsultas_ = y_ - inicioConsulta_;
    Rodape();
    return total_ + y_ + kMargemVertical;
  }

 private:
  // Makes room for a block of `altura`; on a new sheet the block starts at its top.
  void Reservar(double altura) {
    if (d_->Pintando() && y_ + altura > alturaFolha_ - kMargemVertical + kFolga &&
        y_ > kMargemVertical) {
      novaFolha_();
      total_ += y_;
      y_ = kMargemVertical;
    }
  }

  void Paragrafo(const QString& texto, double pontos, bool negrito = false,
                 int alinhamento = Qt::AlignHCenter) {
    if (texto.isEmpty()) return;
    const double altura = d_->AlturaParagrafo(largura_, texto, pontos, negrito);
    Reservar(altura);
    d_->Paragrafo(x0_, y_, largura_, texto, pontos, negrito, alinhamento);
    y_ += altura;
  }

  // A label on the left and a value on the right of one line.
  void Par(const QString& rotulo, const QString& valor, double pontos = 7, bool negrito = false) {
    const double altura = d_->AlturaLinha(pontos, negrito);
    Reservar(altura);
    d_->Texto(x0_, y_, largura_ * 0.65, altura, rotulo, pontos, negrito);
    d_->Texto(x0_ + largura_ * 0.5, y_, largura_ * 0.5, altura, valor, pontos, negrito,
              Qt::AlignRight | Qt::AlignVCenter);
    y_ += altura;
  }

  void Separador() {
    Reservar(2);
    d_->Linha(x0_, y_ + 1, x0_ + largura_, y_ + 1, true);
    y_ += 2;
  }

  void Emitente() {
    if (!logo_.isNull()) {
      // Expanded, the logo spans the paper's width in proportion (no higher
      // than the paper is wide); else it keeps its own size within a strip.
      double lLogo = largura_;
      double hLogo = 15;
      if (opcoes_.ExpandeLogoMarca) {
        hLogo = std::min(largura_, largura_ * logo_.height() / std::max(1, logo_.width()));
      } else {
        if (opcoes_.LogoLargura > 0) lLogo = std::min(lLogo, Desenho::PixelsEmMm(opcoes_.LogoLargura));
        if (opcoes_.LogoAltura > 0) hLogo = std::min(hLogo, Desenho::PixelsEmMm(opcoes_.LogoAltura));
      }
      Reservar(hLogo + 1);
      d_->Imagem(x0_ + (largura_ - lLogo) / 2, y_, lLogo, hLogo, logo_);
      y_ += hLogo + 1;
    }
    const TEmit& e = nfe_.emit;
    const std::string nome = opcoes_.ImprimeNomeFantasia && !Trim(e.xFant).empty() ? Trim(e.xFant)
                                                                                    : Trim(e.xNome);
    Paragrafo(QNfce(nome), 8, true);
    std::string documento = "CNPJ: " + FormatarCNPJCPF(Trim(e.CNPJCPF));
    if (!Trim(e.IE).empty()) documento += "  IE: " + Trim(e.IE);
    Paragrafo(QNfce(documento), 6.5);
    const TenderEmit& end = e.enderEmit;
    std::string endereco = Trim(end.xLgr);
    if (!Trim(end.nro).empty()) endereco += ", " + Trim(end.nro);
    if (!Trim(end.xCpl).empty()) endereco += " " + Trim(end.xCpl);
    endereco += ", " + Trim(end.xBairro) + ", " + Trim(end.xMun) + " - " + Trim(end.UF);
    Paragrafo(QNfce(endereco), 6.5);
    Separador();
    Paragrafo(QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor "
                             "Eletrônica"),
              7, true);
    for (const std::string& aviso : situacao_.Avisos) Paragrafo(QNfce(aviso), 7, true);
    Separador();
  }

  // The item lines in a fixed-pitch family, so their figures line up.
  void Itens() {
    d_->SetMonoespacada(true);
    ItensMonoespacados();
    d_->SetMonoespacada(false);
    Separador();
  }

  void ItensMonoespacados() {
    const double linha = d_->AlturaLinha(6, true);
    Reservar(linha * 2);
    const double l = largura_;
    d_->Texto(x0_, y_, l, linha, QStringLiteral("CÓDIGO DESCRIÇÃO"), 6, true);
    y_ += linha;
    Colunas(QStringLiteral("QTDE"), QStringLiteral("UN"), QStringLiteral("VL UNIT"),
            QStringLiteral("VL TOTAL"), true);
    for (const TDetCollectionItem& det : nfe_.det) {
      const TProd& p = det.prod;
      const QString descricao = QNfce(CodigoProduto(p, opcoes_) + " " + DescricaoItem(det));
      const double altura = d_->AlturaParagrafo(largura_, descricao, 6.5) + d_->AlturaLinha(6.5);
      Reservar(altura);
      y_ += d_->Paragrafo(x0_, y_, largura_, descricao, 6.5, false, Qt::AlignLeft);
      Colunas(QNfce(FormatarValor(p.qCom, opcoes_.CasasQuantidade)), QNfce(Trim(p.uCom)),
              QNfce(FormatarValor(p.vUnCom, opcoes_.CasasValorUnitario)), QNfce(FormatarValor(p.vProd)),
              false);
    }
  }

  // The numeric columns of an item, right of a small indent.
  void Colunas(const QString& qtde, const QString& un, const QString& unitario,
               const QString& total, bool negrito) {
    const double pontos = negrito ? 6 : 6.5;
    const double altura = d_->AlturaLinha(pontos, negrito);
    const double x = x0_ + largura_ * 0.15;
    const double l = largura_ * 0.85;
    const double larguras[] = {0.27, 0.13, 0.30, 0.30};
    const QString* textos[] = {&qtde, &un, &unitario, &total};
    double xi = x;
    for (int i = 0; i < 4; ++i) {
      d_->Texto(xi, y_, l * larguras[i], altura, *textos[i], pontos, negrito,
                (i == 1 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
      xi += l * larguras[i];
    }
    y_ += altura;
  }

  void Totais() {
    const TICMSTot& t = nfe_.total.ICMSTot;
    Par(QStringLiteral("Qtde. total de itens"), QString::number(nfe_.det.Count()));
    Par(QStringLiteral("Valor total R$"), QNfce(FormatarValor(t.vProd)));
    if (t.vDesc.IsPositive()) Par(QStringLiteral("Desconto R$"), QNfce(FormatarValor(t.vDesc)));
    const Currency acrescimos = t.vFrete + t.vSeg + t.vOutro;
    if (acrescimos.IsPositive()) Par(QStringLiteral("Acréscimos R$"), QNfce(FormatarValor(acrescimos)));
    Par(QStringLiteral("Valor a Pagar R$"), QNfce(FormatarValor(t.vNF)), 8, true);
  }

  void Pagamentos() {
    if (nfe_.pag.Empty()) {
      Separador();
      return;
    }
    Par(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$"), 6, true);
    for (const TpagCollectionItem& pag : nfe_.pag) {
      std::string forma = DescricaoFormaPagamento(pag.tPag);
      if (pag.tPag == fpOutro && !Trim(pag.xPag).empty()) forma = Trim(pag.xPag);
      Par(QNfce(forma), QNfce(FormatarValor(pag.vPag)));
    }
    if (nfe_.pag.vTroco.IsPositive()) Par(QStringLiteral("Troco R$"), QNfce(FormatarValor(nfe_.pag.vTroco)));
    Separador();
  }

  void Consulta() {
    Paragrafo(QStringLiteral("Consulte pela Chave de Acesso em"), 7, true);
    Paragrafo(QNfce(Trim(nfe_.infNFeSupl.urlChave)), 6.5);
    Paragrafo(QNfce(FormatarChaveAcesso(nfe_.infNFe.Id)), 6.5);
    Separador();
  }

  void Consumidor() {
    const TDest& dest = nfe_.dest;
    const std::string documento = Trim(dest.CNPJCPF);
    if (documento.empty() && Trim(dest.idEstrangeiro).empty()) {
      Paragrafo(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), 7, true);
    } else {
      const std::string rotulo = documento.empty() ? "Id. Estrangeiro: " + Trim(dest.idEstrangeiro)
                                 : documento.size() == 14 ? "CNPJ: " + FormatarCNPJCPF(documento)
                                                          : "CPF: " + FormatarCNPJCPF(documento);
      Paragrafo(QStringLiteral("CONSUMIDOR - ") + QNfce(rotulo), 7, true);
      Paragrafo(QNfce(Trim(dest.xNome)), 6.5);
      const TEnderDest& e = dest.enderDest;
      if (!Trim(e.xLgr).empty()) {
        std::string endereco = Trim(e.xLgr);
        if (!Trim(e.nro).empty()) endereco += ", " + Trim(e.nro);
        endereco += ", " + Trim(e.xBairro) + ", " + Trim(e.xMun) + " - " + Trim(e.UF);
        Paragrafo(QNfce(endereco), 6.5);
      }
    }
    Separador();
  }

  void Identificacao() {
    Paragrafo(QStringLiteral("NFC-e nº ") + QNfce(PreencherZeros(nfe_.ide.nNF, 9)) +
                  QStringLiteral(" Série ") + QNfce(FormatarSerie(nfe_.ide.serie)) + QStringLiteral(" ") +
                  QNfce(FormatarDataHora(nfe_.ide.dhEmi)),
              7, true);
    if (!situacao_.Protocolo.empty()) {
      Paragrafo(QStringLiteral("Protocolo de Autorização: ") + QNfce(situacao_.Protocolo), 6.5);
    }
  }

  // The text that announces the QR code never ends a sheet without it.
  void QrCode() {
    const QString anuncio = QStringLiteral("Consulta via leitor de QR Code");
    const double lado = std::min(kLadoQrCode, largura_);
    Reservar(d_->AlturaParagrafo(largura_, anuncio, 6.5, true) + lado + 2);
    Paragrafo(anuncio, 6.5, true);
    d_->QrCode(x0_ + (largura_ - lado) / 2, y_ + 1, lado, qr_);
    y_ += lado + 2;
  }

  void Rodape() {
    const Currency tributos = nfe_.total.ICMSTot.vTotTrib;
    if (tributos.IsPositive()) {
      Paragrafo(QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") +
                    QNfce(FormatarValor(tributos)),
                6.5);
    }
    const std::string complementar = InformacoesComplementares(nfe_);
    if (!complementar.empty()) {
      Separador();
      Paragrafo(QNfce(complementar), 6.5, false, Qt::AlignLeft);
    }
    const std::string fisco = InformacoesFisco(nfe_);
    if (!fisco.empty()) Paragrafo(QNfce(fisco), 6.5, false, Qt::AlignLeft);
    if (!Trim(opcoes_.Sistema).empty()) Paragrafo(QNfce(Trim(opcoes_.Sistema)), 5);
  }

  const TNFe& nfe_;
  const OpcoesDanfe& opcoes_;
  const SimboloQrCode& qr_;
  SituacaoDanfe situacao_;
  QImage logo_;
  double x0_ = 0, largura_ = 0, larguraPapel_ = 0;
  Desenho* d_ = nullptr;
  double y_ = 0, total_ = 0, alturaFolha_ = 0;
  // From the measuring run: where the key block starts, and the height from
  // there to the foot of the QR code.
  double inicioConsulta_ = 0;
  double alturaConsultas_ = 0;
  std::function<void()> novaFolha_;
};

}  // namespace

int DanfeNFCe::Desenhar(QPagedPaintDevice& dispositivo) const {
  const std::string textoQr = Trim(nfe_.infNFeSupl.qrCode);
  if (textoQr.empty()) throw EFiscalNFeException("NFC-e sem QR Code (infNFeSupl/qrCode)");
  const SimboloQrCode qr = CodificarQrCode(textoQr);
  Recibo recibo(nfe_, opcoes_, qr);

  Desenho medida(nullptr, dispositivo);
  const double altura = recibo.Compor(medida, 0, [] {});
  dispositivo.setPageLayout(QPageLayout(
      QPageSize(QSizeF(recibo.LarguraPapel(), std::min(altura, kFolhaMaxima)),
                QPageSize::Millimeter, QStringLiteral("Bobina"), QPageSize::ExactMatch),
      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  // A printer may keep a paper or margins of its own: the sheets are then
  // what it took. A page rounded to whole points only eats into the bottom
  // margin, and keeps the asked height.
  double alturaFolha = std::min(altura, kFolhaMaxima);
  const double alturaAceita = dispositivo.pageLayout().paintRect(QPageLayout::Millimeter).height();
  if (alturaAceita > 2 * kMargemVertical && alturaAceita < alturaFolha - kMargemVertical / 2) {
    alturaFolha = alturaAceita;
  }

  QPainter pintor;
  if (!pintor.begin(&dispositivo)) {
    throw EFiscalNFeException("Não foi possível iniciar a impressão do DANFE NFC-e");
  }
  Desenho desenho(&pintor, dispositivo);
  int folhas = 1;
  recibo.Compor(desenho, alturaFolha, [&] {
    dispositivo.newPage();
    ++folhas;
  });
  pintor.end();
  return folhas;
}

}  // namespace nfe
