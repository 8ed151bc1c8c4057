/*
 * Draws the DANFE of an NF-e on A4 sheets, portrait or landscape, in two passes over the same
 * device. Composicao first formats the texts and measures them with a Desenho that has no painter,
 * and Paginar turns those heights into a list of Folha ranges. Desenhar then starts the painter,
 * swaps the Desenho and has DesenharFolha draw each range. All positions are in millimetres, and
 * each block takes a y and hands back the y under it. The height functions used to paginate must
 * add up to what the drawing blocks consume, so a change to one side needs the same change on the
 * other.
 */
#include "nfe_component/danfe/danfe_nfe.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/danfe/codigos_graficos.h"
#include "nfe_component/danfe/desenho.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/danfe/situacao_danfe.h"
#include "nfe_component/danfe/textos_danfe.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// std::string is taken as UTF-8, which is what fromStdString decodes.
QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// The volume count of every vol group: each may take up to 15 digits, so the
// sum is kept in 128 bits and printed whole, never wrapped.
QString TotalDeVolumes(const TVolCollection& volumes) {
  // Starts from zero, so an empty collection would print "0"; Transportador leaves the cell blank
  // in that case instead of calling this.
  __int128 total = 0;
  for (const TVolCollectionItem& vol : volumes) total += vol.qVol;
  const bool negativo = total < 0;
  // Negating after the cast to unsigned is defined for the whole range, while negating the signed
  // minimum would overflow.
  unsigned __int128 resto = negativo ? -static_cast<unsigned __int128>(total) : static_cast<unsigned __int128>(total);
  std::string digitos;
  // A do-while, so that a total of zero still yields one digit. Digits come out lowest first and
  // are inserted at the front: 120 gives "0", then "20", then "120".
  do {
    digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(resto % 10)));
    resto /= 10;
  } while (resto != 0);
  if (negativo) digitos.insert(digitos.begin(), '-');
  return Q(digitos);
}

// Heights in millimetres.
constexpr double kLinhaCampo = 7.0;
constexpr double kTituloSecao = 3.2;
constexpr double kAlturaCanhoto = 16.0;
constexpr double kCorteCanhoto = 3.0;
// Height of the header's three boxes side by side. Cabecalho draws with it, and InicioItens and
// InicioAdicionaisSemItens count on it.
constexpr double kAlturaEmitente = 32.0;
constexpr double kCabecalhoItens = 6.0;
constexpr double kFonteItens = 6.0;
// Strip kept free under limite_ for the line that Rodape writes.
constexpr double kRodape = 4.0;

// The columns of the item table; the description takes what the others leave.
struct ColunaItem {
  const char* rotulo;
  // In millimetres. The description holds 0 here because its real width depends on the paper and
  // margins; use larguraDescricao_ for it.
  double largura;
  int alinhamento;
};

constexpr int kEsquerda = Qt::AlignLeft;
constexpr int kDireita = Qt::AlignRight;
constexpr int kCentro = Qt::AlignHCenter;
// These two indexes must follow the order of kColunas: PrepararItens and Itens use them to pick
// the columns drawn as paragraphs.
constexpr int kColunaCodigo = 0;
constexpr int kColunaDescricao = 1;

// The order is shared with the cells filled by index in PrepararItens, so inserting a column means
// renumbering there. The fixed widths add up to 151 mm: on a 200 mm wide area the description gets
// 49 mm, and widening another column takes space from it.
const ColunaItem kColunas[] = {
    {"CÓDIGO", 15, kEsquerda},      {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 0, kEsquerda},
    {"NCM/SH", 12, kCentro},         {"O/CST", 7, kCentro},
    {"CFOP", 7, kCentro},            {"UN", 6, kCentro},
    {"QUANT.", 12, kDireita},        {"VALOR UNIT.", 14, kDireita},
    {"VALOR TOTAL", 14, kDireita},   {"VALOR DESC.", 11, kDireita},
    {"B.CÁLC. ICMS", 13, kDireita},  {"VALOR ICMS", 12, kDireita},
    {"VALOR IPI", 11, kDireita},     {"ALÍQ. ICMS", 9, kDireita},
    {"ALÍQ. IPI", 8, kDireita},
};
constexpr int kNumColunas = static_cast<int>(std::size(kColunas));

struct LinhaItem {
  QString celulas[kNumColunas];
  double altura = 0;
};

// The items and the lines of additional data that go on one sheet. The
// first sheet always carries the additional data box at its foot; lines
// that do not fit there continue on the following sheets.
struct Folha {
  // Both ranges are half open, so equal ends mean none. The item range indexes itens_; the line
  // range indexes the two wrapped texts at once, as they run side by side.
  int primeiroItem = 0;
  int fimItens = 0;  // one past the last
  int primeiraLinha = 0;
  int fimLinhas = 0;  // one past the last
  bool adicionais = false;
};

// The tallest additional data box of a sheet that also carries items.
constexpr double kMaximoAdicionaisRetrato = 60.0;
constexpr double kMaximoAdicionaisPaisagem = 40.0;
constexpr double kFonteAdicionais = 6.5;
constexpr double kAlturaMinimaAdicionais = 20.0;
// Landscape sheets are short: a short text keeps its box small.
constexpr double kAlturaMinimaAdicionaisPaisagem = 10.0;

// Holds the layout of one note: the constructor formats and measures, Paginar decides the sheets,
// DesenharFolha paints one of them. The note and the settings are kept by reference and the
// Desenho by pointer, so they must stay alive while it is in use.
class Composicao {
 public:
  Composicao(const TNFe& nfe, const OpcoesDanfe& opcoes, Desenho& d, bool paisagem)
      : nfe_(nfe), opcoes_(opcoes), d_(&d), situacao_(AvaliarSituacao(nfe, opcoes)) {
    larguraPagina_ = paisagem ? 297 : 210;
    alturaPagina_ = paisagem ? 210 : 297;
    paisagem_ = paisagem;
    x0_ = opcoes.MargemEsquerda;
    y0_ = opcoes.MargemSuperior;
    largura_ = larguraPagina_ - opcoes.MargemEsquerda - opcoes.MargemDireita;
    // Landscape: the receipt stub stands along the left edge, the rest beside it.
    if (paisagem) {
      // With 5 mm side margins the area left is 297 - 10 - 19 = 268 mm wide, starting at x = 24.
      x0_ += kAlturaCanhoto + kCorteCanhoto;
      largura_ -= kAlturaCanhoto + kCorteCanhoto;
    }
    // Lowest y that items and additional data may reach. In portrait with a 5 mm bottom margin it
    // is 297 - 5 - 4 = 288.
    limite_ = alturaPagina_ - opcoes.MargemInferior - kRodape;
    chave_ = SomenteNumeros(nfe.infNFe.Id);
    // A key without exactly 44 digits gets no bar code; the symbol stays empty and Cabecalho skips
    // it, though the digits found are still printed.
    if (chave_.size() == 44) codigoBarras_ = CodificarCode128(chave_);
    // Printed on security forms before the authority answered: the second
    // bar code carries the note's data in place of the protocol.
    if (situacao_.Protocolo.empty()) dadosContingencia_ = DadosNFeContingencia(nfe);
    // Whether dadosContingencia_ is empty is what Cabecalho tests later to choose between the
    // protocol layout and the second bar code.
    if (!dadosContingencia_.empty()) codigoDados_ = CodificarCode128(dadosContingencia_);
    // If the picture cannot be loaded, logo_ stays null and the issuer's texts take the whole box.
    if (!opcoes.Logo.empty()) logo_.load(Q(opcoes.Logo));
    double fixas = 0;
    for (const ColunaItem& c : kColunas) fixas += c.largura;
    // Must be set before PrepararItens, which wraps the descriptions to this width.
    larguraDescricao_ = largura_ - fixas;
    PrepararItens();
    // Wrapped once, at the 2/3 and 1/3 widths and the font that Adicionais draws with. If either
    // differed there, lines would wrap again and outgrow the height reserved for them.
    linhasComplementar_ = d.Linhas(largura_ * 2 / 3, TextoComplementar(), kFonteAdicionais);
    linhasFisco_ = d.Linhas(largura_ / 3, TextoFisco(), kFonteAdicionais);
    alturaLinhaAdicionais_ = d.AlturaLinha(kFonteAdicionais);
  }

  // Splits the items and the lines of additional data over sheets.
  std::vector<Folha> Paginar() {
    // Fills sheets greedily. The first sheet reserves its additional data box before any item is
    // placed, then rows are added until the next one would cross the box; continuation sheets do
    // the same with the text still pending.
    std::vector<Folha> folhas;
    const int linhas = TotalLinhasAdicionais();
    const double maximo = paisagem_ ? kMaximoAdicionaisPaisagem : kMaximoAdicionaisRetrato;
    // Lines that fit in the largest box after its 4 mm of padding. With lines of 2.5 mm, portrait
    // takes 56 / 2.5 = 22 and landscape 36 / 2.5 = 14. The section titles come on top of this
    // maximum. At least 1, so the text always advances.
    const int porCaixa = std::max(1, static_cast<int>((maximo - 4.0) / alturaLinhaAdicionais_));
    // Next line of additional data not yet given to a sheet; the lambda moves it on, so sheets
    // must be reserved in the order they will be printed.
    int proxima = 0;
    // Gives the sheet its share of the lines; returns the height they take.
    auto reservar = [&](Folha& f, bool primeira, int capacidade) {
      f.primeiraLinha = proxima;
      f.fimLinhas = std::min(linhas, proxima + capacidade);
      proxima = f.fimLinhas;
      // The first sheet has the box even without text; a later one has it if it received lines,
      // and otherwise reserves no height.
      f.adicionais = primeira || f.fimLinhas > f.primeiraLinha;
      return f.adicionais ? AlturaAdicionais(f, primeira) : 0.0;
    };
    Folha atual;
    double limiteItens = limite_ - reservar(atual, true, porCaixa);
    double y = InicioItens(true);
    const int total = static_cast<int>(itens_.size());
    for (int i = 0; i < total; ++i) {
      // The second condition accepts the first row of a sheet whatever its height; without it, a
      // row taller than the space would close an empty sheet before being placed.
      if (y + itens_[i].altura > limiteItens && i > atual.primeiroItem) {
        atual.fimItens = i;
        folhas.push_back(atual);
        // The new sheet starts at the item that did not fit, and that same item is added to y
        // below. Its limit is worked out again because its share of lines, and so its box, can
        // differ from the previous sheet's.
        atual = Folha{i, i, 0, 0, false};
        limiteItens = limite_ - reservar(atual, false, porCaixa);
        y = InicioItens(false);
      }
      y += itens_[i].altura;
    }
    // The last sheet is still open after the loop. A note without items also gets here, with the
    // range 0 to 0, and so has one sheet.
    atual.fimItens = total;
    folhas.push_back(atual);
    // Sheets of additional data alone: the whole space under the header.
    const double livre = limite_ - InicioAdicionaisSemItens() - kTituloSecao - 4.0;
    // Many more lines fit without items. For 130 lines, one sheet of items holding 22 and a
    // capacity of 80, the rest goes as 80 and 28, three sheets in all. The minimum of 1 is what
    // guarantees that the loop below ends.
    const int porFolha = std::max(1, static_cast<int>(livre / alturaLinhaAdicionais_));
    while (proxima < linhas) {
      // Both item indexes at the end make an empty range, by which DesenharFolha recognises a
      // sheet of text alone.
      Folha f{total, total, 0, 0, false};
      reservar(f, false, porFolha);
      folhas.push_back(f);
    }
    return folhas;
  }

  // Draws from now on through `d` (the measurements taken stay valid: both
  // work on the same device).
  void UsarDesenho(Desenho& d) { d_ = &d; }

  // The blocks of the first sheet follow the sequence that InicioItens adds up. Adding, removing
  // or resizing one without changing that sum would push the items into the additional data box or
  // leave a gap.
  void DesenharFolha(const Folha& folha, int numero, int totalFolhas) {
    if (!situacao_.MarcaDagua.empty()) {
      // Painted first, so that the texts and boxes drawn afterwards lie over it.
      d_->MarcaDagua(x0_, y0_ + 60, largura_, limite_ - y0_ - 60, Q(situacao_.MarcaDagua));
    }
    double y = y0_;
    const bool primeira = numero == 1;
    if (primeira) {
      if (paisagem_) {
        // The stub at the side uses no vertical space, so y stays at the top; in portrait the stub
        // pushes everything down by 19 mm.
        CanhotoLateral();
      } else {
        y = Canhoto(y);
      }
    }
    y = Cabecalho(y, numero, totalFolhas);
    if (primeira) {
      y = Destinatario(y);
      y = Duplicatas(y);
      y = Impostos(y);
      y = Transportador(y);
    }
    const bool temItens = folha.fimItens > folha.primeiroItem;
    // The first sheet shows the table header even when the note has no items.
    if (primeira || temItens) y = Itens(y, folha);
    // At the foot of the sheet; right under the header on a sheet of
    // additional data alone.
    if (folha.adicionais) Adicionais(temItens || primeira ? limite_ - AlturaAdicionais(folha, primeira) : y,
                                     folha, primeira);
    Rodape();
  }

 private:
  // ---- Data ----

  std::string NomeEmitente() const {
    // The trade name is used if the setting asks for it and the note has one; a blank one falls
    // back to the legal name.
    if (opcoes_.ImprimeNomeFantasia && !Trim(nfe_.emit.xFant).empty()) return Trim(nfe_.emit.xFant);
    return Trim(nfe_.emit.xNome);
  }

  // Formats each item once and measures its row, so that pagination and painting work from the
  // same strings. Needs larguraDescricao_ and a Desenho for the device already in place.
  void PrepararItens() {
    itens_.reserve(static_cast<size_t>(nfe_.det.Count()));
    // Floor for the row height: one line of text plus the 0.8 mm of air, which also covers a row
    // whose cells are all blank.
    const double alturaMinima = d_->AlturaLinha(kFonteItens) + 0.8;
    for (const TDetCollectionItem& det : nfe_.det) {
      const TProd& p = det.prod;
      const TICMS& icms = det.imposto.ICMS;
      LinhaItem linha;
      QString* c = linha.celulas;
      c[0] = Q(CodigoProduto(p, opcoes_));
      c[1] = Q(DescricaoItem(det));
      c[2] = Q(p.NCM);
      c[3] = Q(OrigemCST(icms));
      c[4] = Q(p.CFOP);
      c[5] = Q(p.uCom);
      c[6] = Q(FormatarValor(p.qCom, opcoes_.CasasQuantidade));
      c[7] = Q(FormatarValor(p.vUnCom, opcoes_.CasasValorUnitario));
      c[8] = Q(FormatarValor(p.vProd));
      c[9] = Q(FormatarValor(p.vDesc));
      c[10] = Q(FormatarValor(icms.vBC));
      c[11] = Q(FormatarValor(icms.vICMS));
      c[12] = Q(FormatarValor(det.imposto.IPI.vIPI));
      c[13] = Q(FormatarValor(icms.pICMS));
      c[14] = Q(FormatarValor(det.imposto.IPI.pIPI));
      // Code and description wrap; the other columns wrap only values too
      // long for their column.
      linha.altura = std::max(alturaMinima,
                              d_->AlturaParagrafo(larguraDescricao_, c[kColunaDescricao], kFonteItens) + 0.8);
      for (int i = 0; i < kNumColunas; ++i) {
        // Already measured above with its real width; the table holds 0 for this column.
        if (i == kColunaDescricao) continue;
        const double altura = i == kColunaCodigo
                                  ? d_->AlturaParagrafo(kColunas[i].largura, c[i], kFonteItens)
                                  : d_->AlturaCelula(kColunas[i].largura, c[i], kFonteItens);
        linha.altura = std::max(linha.altura, altura + 0.8);
      }
      itens_.push_back(std::move(linha));
    }
  }

  QString TextoComplementar() const { return Q(InformacoesComplementares(nfe_)); }
  QString TextoFisco() const { return Q(InformacoesFisco(nfe_)); }

  // ---- Heights ----

  double AlturaAvisos() const {
    // Matches the drawing in Cabecalho: 0.5 mm above, 3.4 mm for each notice and 0.5 mm below. Two
    // notices take 7.8 mm.
    return situacao_.Avisos.empty() ? 0 : 1.0 + 3.4 * static_cast<double>(situacao_.Avisos.size());
  }

  // The section appears for instalments or for a bill number alone; a bill with values but no
  // number does not bring it up.
  bool TemDuplicatas() const { return !nfe_.cobr.dup.Empty() || !Trim(nfe_.cobr.fat.nFat).empty(); }

  // As many boxes of at least 33 mm as fit: 6 on a 200 mm area, 8 on 268 mm. The boxes are then
  // widened to fill the row.
  int DuplicatasPorLinha() const { return std::max(1, static_cast<int>(largura_ / 33)); }

  double AlturaDuplicatas() const {
    if (!TemDuplicatas()) return 0;
    // The bill takes a box of its own besides the instalments. A bill with 8 instalments on a 200
    // mm area makes 9 boxes, (9 + 5) / 6 = 2 rows, 3.2 + 18 = 21.2 mm.
    const int n = std::max(1, nfe_.cobr.dup.Count()) + (Trim(nfe_.cobr.fat.nFat).empty() ? 0 : 1);
    const int linhas = (n + DuplicatasPorLinha() - 1) / DuplicatasPorLinha();
    return kTituloSecao + 9.0 * linhas;
  }

  // Adds up the height of what stands above the first item row, without drawing. In portrait, with
  // no notices and no bill, that is 139.8 mm under the top margin on the first sheet and 55.2 mm
  // on the following ones.
  double InicioItens(bool primeira) const {
    double y = y0_ + kAlturaEmitente + 2 * kLinhaCampo + AlturaAvisos();
    if (primeira) {
      if (!paisagem_) y += kAlturaCanhoto + kCorteCanhoto;
      y += kTituloSecao + 3 * kLinhaCampo;      // recipient
      y += AlturaDuplicatas();
      y += kTituloSecao + 2 * kLinhaCampo;      // tax totals
      y += kTituloSecao + 3 * kLinhaCampo;      // carrier
    }
    return y + kTituloSecao + kCabecalhoItens;
  }

  // Decides on the extra block both when its height is reserved and when it is drawn.
  bool TemISSQN() const { return nfe_.total.ISSQNtot.vServ.IsPositive(); }

  // Where Cabecalho ends on a continuation sheet, which is the y that DesenharFolha passes to
  // Adicionais when the sheet has no items.
  double InicioAdicionaisSemItens() const { return y0_ + kAlturaEmitente + 2 * kLinhaCampo + AlturaAvisos(); }

  // The two texts share the line numbering of Folha, so the longer one sets how many sheets are
  // needed.
  int TotalLinhasAdicionais() const {
    return static_cast<int>(std::max(linhasComplementar_.size(), linhasFisco_.size()));
  }

  // The service tax block (first sheet, when the note has services) and the
  // additional data box with the sheet's lines.
  double AlturaAdicionais(const Folha& f, bool primeira) const {
    // The 4 mm are the 3 mm that Adicionais leaves above the text for the label, plus 1 mm under
    // it.
    const double texto = (f.fimLinhas - f.primeiraLinha) * alturaLinhaAdicionais_ + 4.0;
    // Paginar reserves this height and DesenharFolha places the box by it, so both must see the
    // same lines and the same first-sheet flag. Five lines of 2.5 mm need 16.5 mm; the first
    // portrait sheet raises that to 20 and adds the title, 23.2 mm, or 33.4 mm with the service
    // tax block.
    return (primeira && TemISSQN() ? kTituloSecao + kLinhaCampo : 0) + kTituloSecao +
           std::max(primeira ? (paisagem_ ? kAlturaMinimaAdicionaisPaisagem : kAlturaMinimaAdicionais) : 0.0, texto);
  }

  // The shorter of the two texts may end before the range does, even before it starts; the size
  // test then gives fewer lines or an empty string.
  static QString Trecho(const QStringList& linhas, int inicio, int fim) {
    QStringList parte;
    for (int i = inicio; i < fim && i < linhas.size(); ++i) parte << linhas[i];
    return parte.join(QLatin1Char('\n'));
  }

  // ---- Blocks; each returns the y under it ----

  double Titulo(double y, const char* texto) {
    d_->Texto(x0_, y, largura_, kTituloSecao, QString::fromUtf8(texto), 6, true,
             Qt::AlignLeft | Qt::AlignVCenter);
    return y + kTituloSecao;
  }

  // Draws from x0_ over largura_ and nothing else horizontally, which lets CanhotoLateral reuse it
  // by changing those two fields.
  double Canhoto(double y) {
    const double caixaNumero = 30;
    const double l = largura_ - caixaNumero;
    const QString recebemos =
        QStringLiteral("RECEBEMOS DE ") + Q(NomeEmitente()) +
        QStringLiteral(" OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA "
                       "AO LADO. EMISSÃO: ") +
        Q(FormatarData(nfe_.ide.dhEmi)) + QStringLiteral(" VALOR TOTAL: R$ ") +
        Q(FormatarValor(nfe_.total.ICMSTot.vNF)) + QStringLiteral(" DESTINATÁRIO: ") +
        Q(Trim(nfe_.dest.xNome));
    d_->Caixa(x0_, y, l, kAlturaCanhoto / 2);
    d_->Paragrafo(x0_, y + 0.5, l, recebemos, 5.5);
    // This field and the next have no value: they are filled in by hand on delivery.
    d_->Campo(x0_, y + kAlturaCanhoto / 2, 40, kAlturaCanhoto / 2,
             QStringLiteral("DATA DE RECEBIMENTO"), QString());
    d_->Campo(x0_ + 40, y + kAlturaCanhoto / 2, l - 40, kAlturaCanhoto / 2,
             QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
    const double xn = x0_ + l;
    d_->Caixa(xn, y, caixaNumero, kAlturaCanhoto);
    d_->Texto(xn, y + 1, caixaNumero, 5, QStringLiteral("NF-e"), 10, true, Qt::AlignCenter);
    d_->Texto(xn, y + 6, caixaNumero, 4, QStringLiteral("Nº ") + Q(FormatarNumeroNota(nfe_.ide.nNF)),
             8, true, Qt::AlignCenter);
    d_->Texto(xn, y + 10.5, caixaNumero, 4, QStringLiteral("SÉRIE ") + Q(FormatarSerie(nfe_.ide.serie)),
             8, true, Qt::AlignCenter);
    // The cut line runs through the middle of the gap between the stub and the header.
    const double corte = y + kAlturaCanhoto + kCorteCanhoto / 2;
    d_->Linha(x0_, corte, x0_ + largura_, corte, true);
    return y + kAlturaCanhoto + kCorteCanhoto;
  }

  // Landscape: the stub turned a quarter to the left along the sheet's left edge.
  void CanhotoLateral() {
    const double base = alturaPagina_ - opcoes_.MargemInferior;
    const double comprimento = base - y0_;
    const double x = opcoes_.MargemEsquerda;
    // Inside the callback the stub is drawn from 0,0 and its width is the usable height of the
    // sheet, 200 mm with 5 mm margins above and below. x0_ and largura_ must be put back
    // afterwards, because the header and all later blocks are placed by them.
    d_->GiradoParaEsquerda(x, base, [&] {
      const double guardaX = x0_;
      const double guardaLargura = largura_;
      x0_ = 0;
      largura_ = comprimento;
      Canhoto(0);
      x0_ = guardaX;
      largura_ = guardaLargura;
    });
  }

  // The issuer's name and address, centred in their part of the box.
  void TextosEmitente(double xTexto, double y, double lTexto) {
    const TenderEmit& e = nfe_.emit.enderEmit;
    std::string endereco = Trim(e.xLgr);
    // Number and complement bring their own separator, so a missing one leaves no stray comma or
    // space.
    if (!Trim(e.nro).empty()) endereco += ", " + Trim(e.nro);
    if (!Trim(e.xCpl).empty()) endereco += " " + Trim(e.xCpl);
    endereco += "\n" + Trim(e.xBairro) + " - CEP " + FormatarCEP(e.CEP);
    endereco += "\n" + Trim(e.xMun) + " - " + Trim(e.UF);
    if (!Trim(e.fone).empty()) endereco += "\nFone: " + FormatarFone(Trim(e.fone));
    double yTexto = y + 2;
    // Advances by the height the name really took, so a name that wraps pushes the address down
    // instead of running over it.
    yTexto += d_->Paragrafo(xTexto, yTexto, lTexto, Q(NomeEmitente()), 9, true, Qt::AlignHCenter);
    d_->Paragrafo(xTexto, yTexto + 1, lTexto, Q(endereco), 6.5, false, Qt::AlignHCenter);
  }

  double Cabecalho(double y, int folha, int totalFolhas) {
    // True in landscape with usual margins (268 mm) and out of reach in portrait. The key column
    // takes what the other two leave: 268 - 120 - 40 = 108 mm, or 200 - 76 - 33 = 91 mm.
    const bool largo = largura_ > 250;
    const double lEmit = largo ? 120 : 76;
    const double lDanfe = largo ? 40 : 33;
    const double lChave = largura_ - lEmit - lDanfe;
    const double h = kAlturaEmitente;

    // Issuer.
    d_->Caixa(x0_, y, lEmit, h);
    double xTexto = x0_;
    double lTexto = lEmit;
    if (!logo_.isNull() && opcoes_.ExpandeLogoMarca) {
      // The logo carries the issuer's data itself: it takes the whole box.
      d_->Imagem(x0_ + 0.5, y + 0.5, lEmit - 1, h - 1, logo_, true);
    } else {
      if (!logo_.isNull()) {
        double lLogo = lEmit * 0.3;
        double hLogo = h - 2;
        // The sizes in the settings are pixels and can only shrink the logo: it never exceeds 30%
        // of the box width, 22.8 mm in portrait, nor the box height less 2 mm.
        if (opcoes_.LogoLargura > 0) lLogo = std::min(lLogo, Desenho::PixelsEmMm(opcoes_.LogoLargura));
        if (opcoes_.LogoAltura > 0) hLogo = std::min(hLogo, Desenho::PixelsEmMm(opcoes_.LogoAltura));
        // Centred in height: a logo area of 20 mm in the 32 mm box starts 6 mm from its top. The
        // texts then get the width left beside it.
        d_->Imagem(x0_ + 1, y + 1 + (h - 2 - hLogo) / 2, lLogo, hLogo, logo_);
        xTexto += lLogo + 1;
        lTexto -= lLogo + 1;
      }
      TextosEmitente(xTexto, y, lTexto);
    }

    // DANFE box.
    const double xd = x0_ + lEmit;
    d_->Caixa(xd, y, lDanfe, h);
    d_->Texto(xd, y + 1, lDanfe, 5, QStringLiteral("DANFE"), 12, true, Qt::AlignCenter);
    d_->Paragrafo(xd, y + 6, lDanfe,
                 QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA"), 5.5, false,
                 Qt::AlignHCenter);
    d_->Texto(xd + 2, y + 12, lDanfe * 0.6, 3, QStringLiteral("0 - ENTRADA"), 6);
    d_->Texto(xd + 2, y + 15, lDanfe * 0.6, 3, QStringLiteral("1 - SAÍDA"), 6);
    d_->Caixa(xd + lDanfe - 8, y + 12.5, 5, 5);
    d_->Texto(xd + lDanfe - 8, y + 12.5, 5, 5, Q(TpNFToStr(nfe_.ide.tpNF)), 9, true, Qt::AlignCenter);
    d_->Texto(xd, y + 19, lDanfe, 4, QStringLiteral("Nº ") + Q(FormatarNumeroNota(nfe_.ide.nNF)), 8,
             true, Qt::AlignCenter);
    d_->Texto(xd, y + 23, lDanfe, 4, QStringLiteral("SÉRIE ") + Q(FormatarSerie(nfe_.ide.serie)), 8,
             true, Qt::AlignCenter);
    d_->Texto(xd, y + 27, lDanfe, 4,
             QStringLiteral("FOLHA %1/%2").arg(folha).arg(totalFolhas), 8, true, Qt::AlignCenter);

    // Key: bar code, digits, where to check it.
    const double xc = xd + lDanfe;
    d_->Caixa(xc, y, lChave, 14);
    if (!codigoBarras_.Barras.empty()) d_->Code128(xc + 4, y + 1.5, lChave - 8, 11, codigoBarras_);
    d_->Campo(xc, y + 14, lChave, 7, QStringLiteral("CHAVE DE ACESSO"),
             Q(FormatarChaveAcesso(chave_)), Qt::AlignHCenter, 7, true);
    d_->Caixa(xc, y + 21, lChave, h - 21);
    // Either the text on where to check the key or the second bar code goes in this box; the field
    // under it makes the same choice, so the bar code and its digits appear together.
    if (dadosContingencia_.empty()) {
      d_->Paragrafo(xc, y + 22.5, lChave,
                    QStringLiteral("Consulta de autenticidade no portal nacional da NF-e "
                                   "www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora"),
                    7, false, Qt::AlignHCenter);
    } else {
      d_->Code128(xc + 4, y + 22.5, lChave - 8, h - 24, codigoDados_);
    }
    y += h;

    d_->Campo(x0_, y, lEmit + lDanfe, kLinhaCampo, QStringLiteral("NATUREZA DA OPERAÇÃO"),
             Q(Trim(nfe_.ide.natOp)));
    if (dadosContingencia_.empty()) {
      d_->Campo(xc, y, lChave, kLinhaCampo, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
                Q(situacao_.Protocolo), Qt::AlignHCenter, 7.5, true);
    } else {
      d_->Campo(xc, y, lChave, kLinhaCampo, QStringLiteral("DADOS DA NF-e"),
                Q(FormatarChaveAcesso(dadosContingencia_)), Qt::AlignHCenter, 7, true);
    }
    y += kLinhaCampo;
    const double terco = largura_ / 3;
    d_->Campo(x0_, y, terco, kLinhaCampo, QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(nfe_.emit.IE));
    d_->Campo(x0_ + terco, y, terco, kLinhaCampo, QStringLiteral("INSC. ESTADUAL DO SUBST. TRIB."),
             Q(nfe_.emit.IEST));
    // The last cell takes the remainder of the width, so its right edge meets the edge of the
    // boxes above.
    d_->Campo(x0_ + 2 * terco, y, largura_ - 2 * terco, kLinhaCampo, QStringLiteral("CNPJ / CPF"),
             Q(FormatarCNPJCPF(nfe_.emit.CNPJCPF)));
    y += kLinhaCampo;

    if (!situacao_.Avisos.empty()) {
      // These gaps and the 3.4 mm per notice are counted by AlturaAvisos and must change together
      // with it.
      y += 0.5;
      for (const std::string& aviso : situacao_.Avisos) {
        d_->Texto(x0_, y, largura_, 3.4, Q(aviso), 7.5, true, Qt::AlignCenter);
        y += 3.4;
      }
      y += 0.5;
    }
    return y;
  }

  // Cells of one row laid out left to right; the first takes what is left.
  struct Celula {
    QString rotulo;
    QString valor;
    double largura;
    int alinhamento;
  };

  // Takes the cells by value because it writes the width of the first one, for which callers pass
  // 0. Needs at least one cell. On 200 mm with others of 45 and 30, the first gets 125.
  double Linha(double y, std::vector<Celula> celulas) {
    double fixas = 0;
    for (size_t i = 1; i < celulas.size(); ++i) fixas += celulas[i].largura;
    celulas[0].largura = largura_ - fixas;
    double x = x0_;
    for (const Celula& c : celulas) {
      d_->Campo(x, y, c.largura, kLinhaCampo, c.rotulo, c.valor, c.alinhamento);
      x += c.largura;
    }
    return y + kLinhaCampo;
  }

  // A row of equal cells.
  double LinhaIgual(double y, const std::vector<std::pair<QString, QString>>& celulas) {
    // The list must not be empty, as its size is the divisor; eight cells on 200 mm get 25 mm
    // each.
    const double l = largura_ / static_cast<double>(celulas.size());
    double x = x0_;
    for (const auto& [rotulo, valor] : celulas) {
      d_->Campo(x, y, l, kLinhaCampo, rotulo, valor, Qt::AlignRight);
      x += l;
    }
    return y + kLinhaCampo;
  }

  double Destinatario(double y) {
    const TDest& dest = nfe_.dest;
    const TEnderDest& e = dest.enderDest;
    y = Titulo(y, "DESTINATÁRIO / REMETENTE");
    std::string endereco = Trim(e.xLgr);
    if (!Trim(e.nro).empty()) endereco += ", " + Trim(e.nro);
    if (!Trim(e.xCpl).empty()) endereco += " " + Trim(e.xCpl);
    // A recipient without CNPJ or CPF is identified by the foreign document instead, printed as it
    // is in the note.
    const std::string documento =
        !Trim(dest.CNPJCPF).empty() ? FormatarCNPJCPF(Trim(dest.CNPJCPF)) : Trim(dest.idEstrangeiro);
    y = Linha(y, {{QStringLiteral("NOME / RAZÃO SOCIAL"), Q(Trim(dest.xNome)), 0, kEsquerda},
                  {QStringLiteral("CNPJ / CPF"), Q(documento), 45, kCentro},
                  {QStringLiteral("DATA DA EMISSÃO"), Q(FormatarData(nfe_.ide.dhEmi)), 30, kCentro}});
    y = Linha(y, {{QStringLiteral("ENDEREÇO"), Q(endereco), 0, kEsquerda},
                  {QStringLiteral("BAIRRO / DISTRITO"), Q(Trim(e.xBairro)), 45, kEsquerda},
                  {QStringLiteral("CEP"), Q(FormatarCEP(e.CEP)), 30, kCentro},
                  {QStringLiteral("DATA DA SAÍDA/ENTRADA"), Q(FormatarData(nfe_.ide.dhSaiEnt)), 30,
                   kCentro}});
    // The time comes from the combined date and time when that is filled in, otherwise from the
    // separate time field; 0 stands for not filled in.
    const platform::TDateTime hora = nfe_.ide.dhSaiEnt != 0 ? nfe_.ide.dhSaiEnt : nfe_.ide.hSaiEnt;
    return Linha(y, {{QStringLiteral("MUNICÍPIO"), Q(Trim(e.xMun)), 0, kEsquerda},
                     {QStringLiteral("FONE / FAX"), Q(FormatarFone(Trim(e.fone))), 35, kCentro},
                     {QStringLiteral("UF"), Q(Trim(e.UF)), 10, kCentro},
                     {QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(Trim(dest.IE)), 40, kCentro},
                     {QStringLiteral("HORA DA SAÍDA"), Q(FormatarHora(hora)), 30, kCentro}});
  }

  double Duplicatas(double y) {
    if (!TemDuplicatas()) return y;
    y = Titulo(y, "FATURA / DUPLICATAS");
    std::vector<QString> textos;
    const TFat& fat = nfe_.cobr.fat;
    // The bill, when it has a number, takes the first box, before the instalments.
    if (!Trim(fat.nFat).empty()) {
      textos.push_back(QStringLiteral("Fatura: ") + Q(Trim(fat.nFat)) + QStringLiteral("\nV. Orig.: ") +
                       Q(FormatarValor(fat.vOrig)) + QStringLiteral("\nV. Líq.: ") +
                       Q(FormatarValor(fat.vLiq)));
    }
    for (const TDupCollectionItem& dup : nfe_.cobr.dup) {
      textos.push_back(QStringLiteral("Núm.: ") + Q(Trim(dup.nDup)) + QStringLiteral("\nVenc.: ") +
                       Q(FormatarData(dup.dVenc)) + QStringLiteral("\nValor: ") +
                       Q(FormatarValor(dup.vDup)));
    }
    const int porLinha = DuplicatasPorLinha();
    const double l = largura_ / porLinha;
    const int linhas = (static_cast<int>(textos.size()) + porLinha - 1) / porLinha;
    for (size_t i = 0; i < textos.size(); ++i) {
      // Fills row by row: with 6 boxes per row, the box of index 7 goes to column 1 of row 1,
      // counting from 0.
      const double x = x0_ + l * static_cast<double>(i % static_cast<size_t>(porLinha));
      const double yi = y + 9.0 * static_cast<double>(i / static_cast<size_t>(porLinha));
      d_->Caixa(x, yi, l, 9);
      d_->Paragrafo(x, yi + 0.3, l, textos[i], 6);
    }
    // Must return what AlturaDuplicatas counted, 9 mm for each row after the title.
    return y + 9.0 * std::max(1, linhas);
  }

  double Impostos(double y) {
    const TICMSTot& t = nfe_.total.ICMSTot;
    auto v = [](Currency c) { return Q(FormatarValor(c)); };
    y = Titulo(y, "CÁLCULO DO IMPOSTO");
    y = LinhaIgual(y, {{QStringLiteral("BASE DE CÁLC. DO ICMS"), v(t.vBC)},
                       {QStringLiteral("VALOR DO ICMS"), v(t.vICMS)},
                       {QStringLiteral("BASE DE CÁLC. ICMS S.T."), v(t.vBCST)},
                       {QStringLiteral("VALOR DO ICMS SUBST."), v(t.vST)},
                       {QStringLiteral("V. IMP. IMPORTAÇÃO"), v(t.vII)},
                       {QStringLiteral("V. ICMS UF REMET."), v(t.vICMSUFRemet)},
                       {QStringLiteral("V. FCP UF DEST."), v(t.vFCPUFDest)},
                       {QStringLiteral("V. TOTAL PRODUTOS"), v(t.vProd)}});
    return LinhaIgual(y, {{QStringLiteral("VALOR DO FRETE"), v(t.vFrete)},
                          {QStringLiteral("VALOR DO SEGURO"), v(t.vSeg)},
                          {QStringLiteral("DESCONTO"), v(t.vDesc)},
                          {QStringLiteral("OUTRAS DESPESAS"), v(t.vOutro)},
                          {QStringLiteral("VALOR TOTAL IPI"), v(t.vIPI)},
                          {QStringLiteral("V. ICMS UF DEST."), v(t.vICMSUFDest)},
                          {QStringLiteral("V. TOT. TRIB."), v(t.vTotTrib)},
                          {QStringLiteral("V. TOTAL DA NOTA"), v(t.vNF)}});
  }

  double Transportador(double y) {
    const TTransp& tr = nfe_.transp;
    const TTransporta& t = tr.transporta;
    y = Titulo(y, "TRANSPORTADOR / VOLUMES TRANSPORTADOS");
    y = Linha(y, {{QStringLiteral("NOME / RAZÃO SOCIAL"), Q(Trim(t.xNome)), 0, kEsquerda},
                  {QStringLiteral("FRETE"), Q(DescricaoModalidadeFrete(tr.modFrete)), 45, kEsquerda},
                  {QStringLiteral("CÓDIGO ANTT"), Q(Trim(tr.veicTransp.RNTC)), 20, kCentro},
                  {QStringLiteral("PLACA DO VEÍCULO"), Q(Trim(tr.veicTransp.placa)), 22, kCentro},
                  {QStringLiteral("UF"), Q(Trim(tr.veicTransp.UF)), 10, kCentro},
                  {QStringLiteral("CNPJ / CPF"), Q(FormatarCNPJCPF(Trim(t.CNPJCPF))), 35, kCentro}});
    y = Linha(y, {{QStringLiteral("ENDEREÇO"), Q(Trim(t.xEnder)), 0, kEsquerda},
                  {QStringLiteral("MUNICÍPIO"), Q(Trim(t.xMun)), 50, kEsquerda},
                  {QStringLiteral("UF"), Q(Trim(t.UF)), 10, kCentro},
                  {QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(Trim(t.IE)), 35, kCentro}});
    // The volumes are condensed into one row: weights are added up, while kind, brand and
    // numbering show the first value that is not blank, each possibly from a different volume.
    Currency pesoB;
    Currency pesoL;
    QString especie, marca, numeracao;
    for (const TVolCollectionItem& vol : tr.vol) {
      pesoB += vol.pesoB;
      pesoL += vol.pesoL;
      if (especie.isEmpty()) especie = Q(Trim(vol.esp));
      if (marca.isEmpty()) marca = Q(Trim(vol.marca));
      if (numeracao.isEmpty()) numeracao = Q(Trim(vol.nVol));
    }
    // Without volumes the quantity and the weights stay blank, so that the receipt does not state
    // zeros the note never declared.
    const bool temVolumes = !tr.vol.Empty();
    return LinhaIgual(y, {{QStringLiteral("QUANTIDADE"), temVolumes ? TotalDeVolumes(tr.vol) : QString()},
                          {QStringLiteral("ESPÉCIE"), especie},
                          {QStringLiteral("MARCA"), marca},
                          {QStringLiteral("NUMERAÇÃO"), numeracao},
                          {QStringLiteral("PESO BRUTO"), temVolumes ? Q(FormatarValor(pesoB, 3)) : QString()},
                          {QStringLiteral("PESO LÍQUIDO"), temVolumes ? Q(FormatarValor(pesoL, 3)) : QString()}});
  }

  // Draws the rows measured by PrepararItens without checking the space left: the range in the
  // Folha has to fit already.
  double Itens(double y, const Folha& folha) {
    y = Titulo(y, "DADOS DOS PRODUTOS / SERVIÇOS");
    const double topo = y;
    double x = x0_;
    double larguras[kNumColunas];
    for (int i = 0; i < kNumColunas; ++i) {
      // Resolves the description's width once, for the header, the rows and the column rules
      // alike.
      larguras[i] = i == kColunaDescricao ? larguraDescricao_ : kColunas[i].largura;
      d_->Caixa(x, y, larguras[i], kCabecalhoItens);
      d_->Paragrafo(x, y + 0.5, larguras[i], QString::fromUtf8(kColunas[i].rotulo), 5, false,
                   Qt::AlignHCenter);
      x += larguras[i];
    }
    y += kCabecalhoItens;
    for (int i = folha.primeiroItem; i < folha.fimItens; ++i) {
      const LinhaItem& linha = itens_[static_cast<size_t>(i)];
      x = x0_;
      for (int c = 0; c < kNumColunas; ++c) {
        if (c == kColunaDescricao || c == kColunaCodigo) {
          d_->Paragrafo(x, y + 0.4, larguras[c], linha.celulas[c], kFonteItens);
        } else {
          // Gets the height of one line, not of the row, so that a short value stands level with
          // the first line of the description beside it.
          d_->Celula(x, y + 0.4, larguras[c], d_->AlturaLinha(kFonteItens), linha.celulas[c],
                     kFonteItens, kColunas[c].alinhamento | Qt::AlignVCenter);
        }
        x += larguras[c];
      }
      y += linha.altura;
      // Separators go between rows; the outer frame closes the last one.
      if (i + 1 < folha.fimItens) d_->Linha(x0_, y, x0_ + largura_, y, true);
    }
    // Column rules down to the last row of the sheet.
    x = x0_;
    // The frame and the column rules come after the rows because their length is known only now.
    // On a sheet without items they just enclose the header.
    d_->Caixa(x0_, topo, largura_, y - topo);
    for (int c = 0; c + 1 < kNumColunas; ++c) {
      x += larguras[c];
      d_->Linha(x, topo, x, y);
    }
    return y;
  }

  void Adicionais(double y, const Folha& folha, bool primeira) {
    // Worked out before the titles move y, so the boxes below take exactly what is left. With the
    // limit at 288 and a height of 23.2, the block starts at 264.8, the boxes at 268, and they are
    // 20 mm tall.
    const double fim = y + AlturaAdicionais(folha, primeira);
    if (primeira && TemISSQN()) {
      const TISSQNtot& iss = nfe_.total.ISSQNtot;
      y = Titulo(y, "CÁLCULO DO ISSQN");
      y = LinhaIgual(y, {{QStringLiteral("INSCRIÇÃO MUNICIPAL"), Q(Trim(nfe_.emit.IM))},
                         {QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), Q(FormatarValor(iss.vServ))},
                         {QStringLiteral("BASE DE CÁLCULO DO ISSQN"), Q(FormatarValor(iss.vBC))},
                         {QStringLiteral("VALOR DO ISSQN"), Q(FormatarValor(iss.vISS))}});
    }
    y = Titulo(y, primeira ? "DADOS ADICIONAIS" : "DADOS ADICIONAIS (CONTINUAÇÃO)");
    const double altura = fim - y;
    // The same split by which the constructor wrapped the two texts.
    const double l1 = largura_ * 2 / 3;
    d_->Caixa(x0_, y, l1, altura);
    d_->Texto(x0_, y + 0.2, l1, 2.6, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 5);
    // The lines are already wrapped, so the paragraph just lays them out; both boxes take the same
    // range to keep the two texts in step from sheet to sheet.
    d_->Paragrafo(x0_, y + 3, l1, Trecho(linhasComplementar_, folha.primeiraLinha, folha.fimLinhas),
                  kFonteAdicionais);
    d_->Caixa(x0_ + l1, y, largura_ - l1, altura);
    d_->Texto(x0_ + l1, y + 0.2, largura_ - l1, 2.6, QStringLiteral("RESERVADO AO FISCO"), 5);
    d_->Paragrafo(x0_ + l1, y + 3, largura_ - l1, Trecho(linhasFisco_, folha.primeiraLinha, folha.fimLinhas),
                  kFonteAdicionais);
  }

  // Writes in the strip that limite_ keeps free. The dash appears only when both the system and
  // the user are given.
  void Rodape() {
    QString texto = Q(Trim(opcoes_.Sistema));
    if (!Trim(opcoes_.Usuario).empty()) {
      if (!texto.isEmpty()) texto += QStringLiteral(" - ");
      texto += QStringLiteral("Usuário: ") + Q(Trim(opcoes_.Usuario));
    }
    d_->Texto(x0_, limite_ + 0.5, largura_, kRodape - 0.5, texto, 5, false,
             Qt::AlignRight | Qt::AlignVCenter);
  }

  const TNFe& nfe_;
  const OpcoesDanfe& opcoes_;
  Desenho* d_;  // the measuring one until Paginar, then the painting one
  // Evaluated once in the constructor: the protocol, the notices and the watermark are the same
  // for all sheets, and the height of the notices enters the pagination.
  SituacaoDanfe situacao_;
  // All in millimetres. x0_ and largura_ describe the area beside the landscape stub and change
  // for a moment while CanhotoLateral draws; the others stay fixed after construction.
  double larguraPagina_, alturaPagina_, x0_, y0_, largura_, limite_, larguraDescricao_;
  std::string chave_;
  SimboloCode128 codigoBarras_;
  std::string dadosContingencia_;
  SimboloCode128 codigoDados_;
  QImage logo_;
  // Filled by the constructor and not changed afterwards, since the Folha ranges are indexes into
  // it.
  std::vector<LinhaItem> itens_;
  bool paisagem_ = false;
  QStringList linhasComplementar_;
  QStringList linhasFisco_;
  double alturaLinhaAdicionais_ = 3.0;
};

}  // namespace

int DanfeNFe::Desenhar(QPagedPaintDevice& dispositivo) const {
  // Any type other than tiPaisagem prints in portrait.
  const bool paisagem = opcoes_.TipoDANFE == tiPaisagem;
  // Set before anything is measured or painted, so that both passes see the same page. The device
  // margins are zero because Composicao applies those of the settings itself; a margin here would
  // be added to them.
  dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                        paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  // Measure and paginate before the painter starts: the sheet count is on
  // every sheet.
  Desenho medida(nullptr, dispositivo);
  // Keeps a pointer to medida, which therefore has to live at least until UsarDesenho replaces it.
  Composicao composicao(nfe_, opcoes_, medida, paisagem);
  const std::vector<Folha> folhas = composicao.Paginar();
  QPainter pintor;
  // Fails, for example, when the output file cannot be opened; nothing has been drawn by then and
  // the caller gets the exception.
  if (!pintor.begin(&dispositivo)) {
    throw EFiscalNFeException("Não foi possível iniciar a impressão do DANFE");
  }
  Desenho desenho(&pintor, dispositivo);
  // Has to come before the first sheet is drawn, as the measuring Desenho was made without a
  // painter.
  composicao.UsarDesenho(desenho);
  const int total = static_cast<int>(folhas.size());
  for (int i = 0; i < total; ++i) {
    // The painter begins on the first page, so a new one is asked for from the second sheet on;
    // asking before the first would leave a blank page.
    if (i > 0) dispositivo.newPage();
    composicao.DesenharFolha(folhas[static_cast<size_t>(i)], i + 1, total);
  }
  // Ends the painting explicitly, so that the document is complete on the device before the caller
  // gets the sheet count.
  pintor.end();
  return total;
}

}  // namespace nfe
