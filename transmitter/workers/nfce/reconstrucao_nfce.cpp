// The note rebuilt from the database when its stored XML cannot be unpacked:
// the note row, its items and payments, the company's CONF_NFE row and the
// order's payments fill a fresh document, which is then signed and validated.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

using Registro = std::map<std::string, platform::db::Value>;
constexpr char kCrLf[] = "\r\n";

std::vector<Registro> Consultar(platform::db::Connection& conexao, std::string_view sql,
                                const platform::db::Params& params) {
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  std::vector<Registro> linhas;
  while (s.Fetch()) {
    Registro r;
    for (int i = 0; i < s.ColumnCount(); ++i) r[s.ColumnName(i)] = s.Get(i);
    linhas.push_back(std::move(r));
  }
  t.Commit();
  return linhas;
}

const platform::db::Value& Campo(const Registro& r, const std::string& nome) {
  static const platform::db::Value kNulo;
  const auto it = r.find(nome);
  return it == r.end() ? kNulo : it->second;
}

std::string Txt(const Registro& r, const std::string& nome) {
  const auto& v = Campo(r, nome);
  if (v.IsNull()) return {};
  switch (v.GetKind()) {
    case platform::db::Value::Kind::kText:
      return v.AsText();
    case platform::db::Value::Kind::kInteger:
      return std::to_string(v.AsInteger());
    case platform::db::Value::Kind::kDecimal:
      return v.AsDecimal().ToString();
    default:
      return {};
  }
}

double Num(const Registro& r, const std::string& nome) {
  const auto& v = Campo(r, nome);
  if (v.IsNull()) return 0;
  switch (v.GetKind()) {
    case platform::db::Value::Kind::kInteger:
      return static_cast<double>(v.AsInteger());
    case platform::db::Value::Kind::kDecimal:
      return v.AsDecimal().ToDouble();
    case platform::db::Value::Kind::kDouble:
      return v.AsDouble();
    case platform::db::Value::Kind::kText:
      try {
        return std::stod(v.AsText());
      } catch (const std::exception&) {
        return 0;
      }
    default:
      return 0;
  }
}

int Int(const Registro& r, const std::string& nome) { return static_cast<int>(std::llround(Num(r, nome))); }

platform::TDateTime Data(const Registro& r, const std::string& nome) {
  const auto& v = Campo(r, nome);
  return !v.IsNull() && v.GetKind() == platform::db::Value::Kind::kTimestamp ? v.AsTimestamp().value : 0;
}

// The column's value times 10 000, rounded.
nfe::Currency Cur(const Registro& r, const std::string& nome) {
  return nfe::Currency::FromRaw(std::llround(Num(r, nome) * nfe::Currency::kScale));
}

std::string Digitos(std::string_view texto) {
  std::string out;
  for (char c : texto) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

std::string Aparar(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  const auto fim = texto.find_last_not_of(" \t\r\n");
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

}  // namespace

double TEnviaNFCE::Truncar(int decimais, double valor) {
  if (!(valor > 0)) return 0;
  // Rounded to twice the decimals, then the extra digits dropped; 64-bit, so
  // large values do not overflow.
  const double escala = std::pow(10.0, 2 * decimais);
  const int64_t arredondado = std::llround(valor * escala);
  int64_t n = arredondado;
  for (int i = 0; i < decimais; ++i) n /= 10;
  return static_cast<double>(n) / std::pow(10.0, decimais);
}

void TEnviaNFCE::GerarNotaDoBanco(int32_t id, int32_t empresa, std::string& erro) {
  erro.clear();
  AtualizaConfigFiscal(empresa);
  if (!PreencherNFe(id, empresa, erro)) {
    throw std::runtime_error("Não foi possível gerar a nota a partir do banco de dados: " + erro);
  }
  try {
    componente_->NotasFiscais().Assinar();
    componente_->NotasFiscais().Validar();
  } catch (const std::exception& e) {
    erro = std::string("NFe gerada e não validada") + kCrLf + e.what();
    GravarLogNfce(erro);
  }
}

bool TEnviaNFCE::PreencherNFe(int32_t id, int32_t empresa, std::string& erro) {
  try {
    const auto notas = Consultar(conexao_, "SELECT * FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
                                 {{"ID", id}, {"EMPR", empresa}});
    if (notas.empty()) throw std::runtime_error("Nota fiscal não encontrada!");
    const Registro& n = notas[0];
    const auto confs = Consultar(conexao_,
                                 "SELECT C.*, CID.GENE_DESCR CIDADE, CID.GENE_NUMBER1 CIDADE_CODIGO, UF.GENE_PAR1 UF,\n"
                                 "  UF.GENE_NUMBER1 UF_CODIGO, PAIS.GENE_DESCR PAIS, PAIS.GENE_NUMBER1 PAIS_CODIGO\n"
                                 "FROM CONF_NFE C\n"
                                 "LEFT JOIN GENERICA CID ON (CID.GENE_EMPR_ID = C.CNFE_GENE_EMPR_ID_CIDADE\n"
                                 "  AND CID.GENE_TGEN_ID = C.CNFE_GENE_TGEN_ID_CIDADE AND CID.GENE_ID = C.CNFE_GENE_ID_CIDADE)\n"
                                 "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CID.GENE_GENE_EMPR_ID_PROP\n"
                                 "  AND UF.GENE_TGEN_ID = CID.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CID.GENE_GENE_ID_PROP)\n"
                                 "LEFT JOIN GENERICA PAIS ON (PAIS.GENE_EMPR_ID = UF.GENE_GENE_EMPR_ID_PROP\n"
                                 "  AND PAIS.GENE_TGEN_ID = UF.GENE_GENE_TGEN_ID_PROP AND PAIS.GENE_ID = UF.GENE_GENE_ID_PROP)\n"
                                 "WHERE CNFE_EMPR_ID = :EMPR",
                                 {{"EMPR", empresa}});
    const Registro c = confs.empty() ? Registro{} : confs[0];

    nfe::TNotasFiscais& lista = componente_->NotasFiscais();
    lista.Clear();
    nfe::TNFe& nfe = lista.Add().NFe();
    bool ok = true;

    // Emitter.
    nfe.emit.CRT = Int(c, "CNFE_REGIME_TRIBUTARIO") == 0 ? nfe::crtRegimeNormal : nfe::crtSimplesNacional;
    nfe.emit.CNPJCPF = Digitos(Txt(c, "CNFE_CNPJ"));
    nfe.emit.IE = Digitos(Txt(c, "CNFE_IE"));
    nfe.emit.xNome = Txt(c, "CNFE_RAZAO_SOCIAL");
    nfe.emit.xFant = Txt(c, "CNFE_NOME_FANTASIA");
    auto& ee = nfe.emit.enderEmit;
    ee.fone = Txt(c, "CNFE_TELEFONE");
    ee.CEP = std::atoi(Digitos(Txt(c, "CNFE_CEP")).c_str());
    ee.xLgr = Txt(c, "CNFE_ENDERECO");
    ee.nro = Txt(c, "CNFE_ENDERECO_NRO");
    ee.xCpl = Txt(c, "CNFE_ENDERECO_COMPL");
    ee.xBairro = Txt(c, "CNFE_BAIRRO");
    ee.cMun = Int(c, "CIDADE_CODIGO");
    ee.xMun = Txt(c, "CIDADE");
    ee.UF = Txt(c, "UF");
    if (Int(c, "PAIS_CODIGO") != 0) ee.cPais = Int(c, "PAIS_CODIGO");
    if (!Txt(c, "PAIS").empty()) ee.xPais = Txt(c, "PAIS");

    // Destination, only when the note names one.
    const std::string destDoc = Digitos(Txt(n, "NTFI_DEST_CNPJ"));
    if (!destDoc.empty()) {
      const std::string tpIE = Txt(n, "NTFI_DEST_TP_IE").empty() ? "9" : Txt(n, "NTFI_DEST_TP_IE");
      nfe.dest.indIEDest = nfe::StrToindIEDest(ok, tpIE == "2" || tpIE == "9" ? tpIE : "1");
      nfe.dest.CNPJCPF = destDoc;
      nfe.dest.xNome = Txt(n, "NTFI_DEST_NOME");
      if (tpIE == "1" || destDoc.size() == 14) nfe.dest.IE = Digitos(Txt(n, "NTFI_DEST_IE"));
      auto& ed = nfe.dest.enderDest;
      ed.xLgr = Txt(n, "NTFI_DEST_ENDERECO").substr(0, 60);
      ed.nro = ".";
      ed.CEP = std::atoi(Digitos(Txt(n, "NTFI_DEST_CEP")).c_str());
      ed.xBairro = Txt(n, "NTFI_DEST_BAIRRO");
      ed.cMun = Int(n, "NTFI_DEST_MUNICIPIO_CODIGO");
      ed.xMun = Txt(n, "NTFI_DEST_MUNICIPIO");
      ed.UF = Txt(n, "NTFI_DEST_UF");
      if (Int(n, "NTFI_DEST_PAIS_CODIGO") != 0) ed.cPais = Int(n, "NTFI_DEST_PAIS_CODIGO");
      if (!Txt(n, "NTFI_DEST_PAIS").empty()) ed.xPais = Txt(n, "NTFI_DEST_PAIS");
      ed.fone = Digitos(Txt(n, "NTFI_DEST_FONE"));
    }

    // Transport: an NFC-e carries none.
    const int modFrete = Int(n, "NTFI_MODALIDADE_FRETE");
    nfe.transp.modFrete = nfe::StrToModalidadeFrete(
        ok, Campo(n, "NTFI_MODALIDADE_FRETE").IsNull() || modFrete < 0 || modFrete > 4 ? "9" : std::to_string(modFrete));

    // Identification.
    auto& ide = nfe.ide;
    ide.serie = Int(n, "NTFI_SERIE_NOTA");
    ide.nNF = Int(n, "NTFI_NUMERO_NOTA");
    ide.cNF = Int(n, "NTFI_NUMERO_NOTA");
    const std::string cfop = Txt(n, "NTFI_CFOP");
    ide.natOp = Txt(n, "NTFI_NATUREZA").empty() ? cfop : cfop + " - " + Txt(n, "NTFI_NATUREZA");
    if (ide.natOp.empty()) ide.natOp = "VENDA";
    ide.mod = 65;
    ide.dhEmi = Data(n, "NTFI_DTA_EMISSAO");
    ide.tpImp = nfe::tiNFCe;
    const int ambiente = Int(c, "CNFE_AMBIENTE");
    if (ambiente == 1) ide.tpAmb = nfe::taProducao;
    if (ambiente == 2) ide.tpAmb = nfe::taHomologacao;
    int cfopNumero = 0;
    try {
      cfopNumero = std::stoi(cfop);
      ide.tpNF = cfopNumero >= 5000 ? nfe::tnSaida : nfe::tnEntrada;
    } catch (const std::exception&) {
      const std::string tipo = Txt(n, "NTFI_TIPO_NOTA");
      ide.tpNF = tipo == "S" || tipo == "D" ? nfe::tnSaida : nfe::tnEntrada;
    }
    ide.cUF = Int(c, "UF_CODIGO");
    ide.cMunFG = Int(c, "CIDADE_CODIGO");
    const int destino = Int(n, "NTFI_DEST_OPERACAO");
    ide.idDest = nfe::StrToDestinoOperacao(ok, destino >= 1 && destino <= 3 ? std::to_string(destino) : "1");
    ide.tpEmis = nfe::teNormal;
    ide.indFinal = nfe::cfConsumidorFinal;
    ide.indPres = nfe::pcPresencial;
    ide.procEmi = nfe::peAplicativoContribuinte;
    ide.verProc = "uplinker";
    const bool devolucao = Txt(n, "NTFI_TIPO_NOTA") == "D";
    ide.finNFe = devolucao ? nfe::fnDevolucao : nfe::fnNormal;
    if (devolucao) ide.NFref.Add().refNFe = Txt(n, "NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE");

    // Payments: the order's, else one in cash for the note's value.
    const bool origemPedido = Int(n, "NTFI_ORIGEM_NOTA") == 0;
    std::vector<Registro> pagamentos;
    if (origemPedido) {
      pagamentos = Consultar(conexao_,
                             "SELECT ACPF_VALOR_DOC, ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO FROM ACERTOS_PEDIDO_FAT\n"
                             "WHERE ACPF_PDFT_ID = :PDFT_ID AND ACPF_PDFT_EMPR_ID = :EMPR_ID ORDER BY ACPF_ID",
                             {{"PDFT_ID", Int(n, "NTFI_PEDIDO")}, {"EMPR_ID", Int(n, "NTFI_PEDIDO_EMPRESA")}});
    }
    if (versao400_ && devolucao) {
      nfe.pag.Add().tPag = nfe::StrToFormaPagamento(ok, "90");
    } else if (pagamentos.empty()) {
      if (versao400_) {
        auto& p = nfe.pag.Add();
        p.tPag = nfe::StrToFormaPagamento(ok, "01");
        p.vPag = Cur(n, "NTFI_VALOR_NOTA");
      }
      ide.indPag = nfe::ipVista;
    } else {
      for (const Registro& a : pagamentos) {
        auto& p = nfe.pag.Add();
        std::string tPag = "01";
        switch (Int(a, "ACPF_GENE_ID_TIPO_PGTO")) {
          case 2: case 10: tPag = "02"; break;
          case 3: tPag = "04"; p.tpIntegra = nfe::tinNaoIntegrado; break;
          case 4: tPag = "03"; p.tpIntegra = nfe::tinNaoIntegrado; break;
          case 5: tPag = "05"; break;
          case 6: case 7: tPag = "14"; break;
          case 8: tPag = "99"; p.xPag = "Pagamento a prazo - Cupom Fiscal"; break;
          case 9: tPag = "99"; p.xPag = "Pagamento a prazo - Nota Fiscal"; break;
          default: break;
        }
        p.tPag = nfe::StrToFormaPagamento(ok, tPag);
        p.vPag = Cur(a, "ACPF_VALOR_DOC");
      }
    }

    // Items.
    const auto itens = Consultar(conexao_,
                                 "SELECT * FROM NOTAS_FISCAIS_ITENS\n"
                                 "WHERE NTIT_NTFI_ID = :NTFI_ID\n"
                                 "  AND NTIT_NTFI_EMPR_ID = :NTFI_EMPR_ID ORDER BY NTIT_ID",
                                 {{"NTFI_ID", id}, {"NTFI_EMPR_ID", empresa}});
    const bool simples = Int(c, "CNFE_REGIME_TRIBUTARIO") != 0;
    int k = 0;
    double totalTributos = 0;
    std::string aliquotaTexto;
    for (const Registro& i : itens) {
      auto& det = nfe.det.Add();
      auto& p = det.prod;
      p.nItem = ++k;
      p.cProd = Txt(i, "NTIT_PROD_CODIGO");
      p.xProd = Txt(i, "NTIT_PROD_DESCRICAO");
      p.setCFOP(Txt(i, "NTIT_PROD_CFOP"));
      const std::string barras = Aparar(Txt(i, "NTIT_PROD_COD_BARRAS"));
      const bool gtin = (barras.size() == 8 || barras.size() == 12 || barras.size() == 13 || barras.size() == 14) &&
                        Digitos(barras) == barras;
      p.cEAN = gtin ? barras : (versao400_ ? "SEM GTIN" : "");
      p.cEANTrib = p.cEAN;
      p.qCom = nfe::Currency::FromDouble(Truncar(3, Num(i, "NTIT_QTDE")));
      p.qTrib = p.qCom;
      p.uCom = Aparar(Txt(i, "NTIT_PROD_UNIDADE"));
      p.uTrib = p.uCom;
      p.vProd = nfe::Currency::FromDouble(Truncar(2, Int(n, "NTFI_ORIGEM_NOTA") == 2
                                                       ? Num(i, "NTIT_VALOR_UNITARIO") * Num(i, "NTIT_QTDE")
                                                       : Num(i, "NTIT_VALOR_TOTAL")));
      p.vUnCom = Truncar(2, Num(i, "NTIT_VALOR_UNITARIO"));
      p.vUnTrib = p.vUnCom;
      p.vDesc = Cur(i, "NTIT_VALOR_DESCONTO");
      p.vFrete = Cur(i, "NTIT_VALOR_FRETE");
      p.vSeg = Cur(i, "NTIT_VALOR_SEGURO");
      p.vOutro = Cur(i, "NTFI_VALOR_OUTROS");
      p.NCM = Aparar(Txt(i, "NTIT_PROD_NCM"));
      p.indTot = nfe::itSomaTotalNFe;
      if (!Campo(i, "NTIT_PROD_CEST").IsNull()) {
        char cest[16];
        std::snprintf(cest, sizeof cest, "%.7d", Int(i, "NTIT_PROD_CEST"));
        p.CEST = cest;
      }
      // Approximate taxes of the item from the NCM's rate (IBPT table).
      const auto aliquotas = Consultar(conexao_,
                                       "SELECT GENE_PAR3 FROM GENERICA WHERE GENE_TGEN_ID = 534 AND GENE_EMPR_ID = :EMPR\n"
                                       "AND GENE_PAR1 = :NCM",
                                       {{"EMPR", empresa}, {"NCM", p.NCM}});
      aliquotaTexto = aliquotas.empty() ? std::string() : Txt(aliquotas[0], "GENE_PAR3");
      double aliquota = 0;
      try {
        std::string t = aliquotaTexto;
        for (char& ch : t) {
          if (ch == ',') ch = '.';
        }
        aliquota = t.empty() ? 0 : std::stod(t);
      } catch (const std::exception&) {
        aliquota = 0;
      }
      const double tributos = Truncar(0, Truncar(2, aliquota / 100 * Num(i, "NTIT_VALOR_TOTAL")));
      det.imposto.vTotTrib = nfe::Currency::FromDouble(tributos);
      totalTributos += tributos;
      const int origem = Int(i, "NTIT_PROD_ORIGEM");
      if (origem >= 0 && origem <= 2) det.imposto.ICMS.orig = nfe::StrToOrig(ok, std::to_string(origem));
      bool pisOk = false;
      const auto pis = nfe::StrToCSTPIS(pisOk, Txt(i, "NTIT_PROD_CST_PIS"));
      if (pisOk && Txt(i, "NTIT_PROD_CST_PIS") != "05") det.imposto.PIS.CST = pis;
      bool cofOk = false;
      const auto cofins = nfe::StrToCSTCOFINS(cofOk, Txt(i, "NTIT_PROD_CST_COFINS"));
      if (cofOk && Txt(i, "NTIT_PROD_CST_COFINS") != "05") det.imposto.COFINS.CST = cofins;
      if (simples) {
        bool csosnOk = false;
        const auto csosn = nfe::StrToCSOSNIcms(csosnOk, Txt(i, "NTIT_PROD_CST_ICMS"));
        if (csosnOk) det.imposto.ICMS.CSOSN = csosn;
      } else {
        bool cstOk = false;
        const auto cst = nfe::StrToCSTICMS(cstOk, Txt(i, "NTIT_PROD_CST_ICMS"));
        if (cstOk) det.imposto.ICMS.CST = cst;
      }
      det.imposto.ICMS.vBC = Cur(i, "NTIT_BASE_ICMS");
      det.imposto.ICMS.pICMS = Cur(i, "NTIT_PROD_ALIQ_ICMS");
      det.imposto.ICMS.vICMS = Cur(i, "NTIT_VALOR_ICMS");
      det.imposto.ICMS.vBCST = Cur(i, "NTIT_BASE_ICMS_SUB");
      det.imposto.ICMS.vICMSST = Cur(i, "NTIT_VALOR_ICMS_SUB");
    }

    // Totals from the note row.
    auto& t = nfe.total.ICMSTot;
    t.vBC = Cur(n, "NTFI_BASE_ICMS");
    t.vICMS = Cur(n, "NTFI_VALOR_ICMS");
    t.vProd = Cur(n, "NTFI_VALOR_PRODUTOS");
    t.vIPI = Cur(n, "NTFI_VALOR_IPI");
    t.vDesc = Cur(n, "NTFI_VALOR_DESCONTO");
    t.vBCST = Cur(n, "NTFI_BASE_ICMS_SUB");
    t.vST = Cur(n, "NTFI_VALOR_ICMS_SUB");
    t.vFrete = Cur(n, "NTFI_VALOR_FRETE");
    t.vSeg = Cur(n, "NTFI_VALOR_SEGURO");
    t.vOutro = Cur(n, "NTFI_VALOR_OUTROS");
    t.vNF = Cur(n, "NTFI_VALOR_NOTA");
    t.vFCPUFDest = Cur(n, "NTFI_VFCPUFDEST");
    t.vICMSUFDest = Cur(n, "NTFI_VICMSUFDEST");
    t.vICMSUFRemet = Cur(n, "NTFI_VICMSUFREMET");

    t.vTotTrib = nfe::Currency::FromDouble(Truncar(0, totalTributos));

    std::string infCpl = Txt(n, "NTFI_INFORMACAO_COMPL");
    if (t.vTotTrib.Raw() > 0 && infCpl.find("Valor aproximado tributos") == std::string::npos) {
      char valor[32];
      std::snprintf(valor, sizeof valor, "%.2f", t.vTotTrib.ToDouble());
      std::string texto = valor;
      for (char& ch : texto) {
        if (ch == '.') ch = ',';
      }
      infCpl += "\rValor aproximado tributos R$" + texto + " (" + aliquotaTexto + "%) Fonte: IBPT";
    }
    if (!infCpl.empty()) nfe.infAdic.infCpl = infCpl;
    // The fiscal note column holds a profile text.
    const std::string fisco = Txt(n, "NTFI_INFORMACAO_FISCAL");
    if (!fisco.empty()) {
      const std::string infAdFisco = platform::IniFile::FromText(fisco).ReadString("INFOADFISCO", "INFOADFISCO");
      if (!infAdFisco.empty()) nfe.infAdic.infAdFisco = infAdFisco;
    }
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
    GravarLogNfce("#PreencherNFe# - " + erro);
    return false;
  }
}

}  // namespace transmitter
