// A TEST FAKE of an outside peer, not a feature of the system: a stand-in for
// the shop's own invoice generator package "invoicegen", which this system
// does not include. Built as a package (bpl/libinvoicegen.so) so that the
// host's loader finds it as "bpl\invoicegen.bpl"; installed only by the demo
// installation (scripts/demo-install.sh) and used by the tests, never by a
// shop's installation.
//
// The service orders send it "1;<order number>" through the helper's mailbox
// (WindowsParams) when an order is invoiced; it writes or rewrites the order's
// NF-e row for the nfe package to send: the header with the order's company
// and customer, one item per part of the order, and replies "OK;<note id>"
// (WindowsReturn), or "ERROR;<why>" writing nothing. It does only what the
// demo's shop needs and refuses the rest in words: a company taxed under the
// Simples Nacional (every part as goods resold, CSOSN 102, PIS and COFINS 49),
// an order paid in cash at the counter (the note then declares its value paid
// in cash, with no instalments).
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/common/package_module.h"
#include "packages/common/ui/host_objects.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace demo::invoicegen {

namespace {

namespace db = platform::db;
using packages::TFuncoes;

// A refusal, said to the clerk after "ERROR;".
struct Recusa {
  std::string texto;
};

// The first row of `sql`, every column as a value; empty when there is none.
std::vector<db::Value> Linha(db::Transaction& t, std::string_view sql, const db::Params& params) {
  db::Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  std::vector<db::Value> linha;
  if (s.Fetch()) {
    for (int c = 0; c < s.ColumnCount(); ++c) linha.push_back(s.Get(c));
  }
  return linha;
}

int64_t Inteiro(const db::Value& v) {
  if (v.IsNull()) return 0;
  if (v.GetKind() == db::Value::Kind::kInteger) return v.AsInteger();
  if (v.GetKind() == db::Value::Kind::kDouble) return static_cast<int64_t>(v.AsDouble());
  return std::stoll(db::FormatValue(v));
}

std::string Texto(const db::Value& v) { return v.IsNull() ? std::string() : db::FormatValue(v); }

// The header columns written both for a new note and over one not yet
// authorised; each is bound as the parameter of its own name.
const char* const kCabecalho[] = {
    "NTFI_SITUACAO_NFE", "NTFI_TIPO_NFE",      "NTFI_ORIGEM_NOTA",           "NTFI_PEDIDO",
    "NTFI_PEDIDO_EMPRESA", "NTFI_TIPO_NOTA",   "NTFI_CFOP",                  "NTFI_NATUREZA",
    "NTFI_MODALIDADE_FRETE", "NTFI_DEST_TP_IE", "NTFI_DEST_OPERACAO",        "NTFI_DEST_CNPJ",
    "NTFI_DEST_NOME",     "NTFI_DEST_IE",      "NTFI_DEST_ENDERECO",         "NTFI_DEST_BAIRRO",
    "NTFI_DEST_CEP",      "NTFI_DEST_MUNICIPIO", "NTFI_DEST_MUNICIPIO_CODIGO", "NTFI_DEST_FONE",
    "NTFI_DEST_UF",       "NTFI_DEST_PAIS",    "NTFI_DEST_PAIS_CODIGO",      "NTFI_DEST_EMAIL",
    "NTFI_USER_ID"};

// Writes the NF-e of the order numbered `numero` of `empresa`; its id.
int64_t GeraNota(TFuncoes& f, db::Transaction& t, const std::string& numero) {
  const int32_t empresa = f.Emp_ID();
  const std::vector<db::Value> ordem =
      Linha(t, "SELECT OSSP_ID FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = :EMPR AND TRIM(OSSP_NUMERO) = :NUMERO",
            {{"EMPR", empresa}, {"NUMERO", numero}});
  if (ordem.empty()) throw Recusa{"A O.S. " + numero + " não foi encontrada nesta empresa."};
  const int64_t os = Inteiro(ordem[0]);
  const db::Params daOrdem = {{"OS", os}, {"EMPR", empresa}};
  if (Inteiro(Linha(t, "SELECT COUNT(*) FROM OSS_PECAS WHERE OSPC_OSSP_ID = :OS AND OSPC_OSSP_EMPR_ID = :EMPR",
                    daOrdem)[0]) == 0) {
    throw Recusa{"A O.S. " + numero + " não tem peças a faturar."};
  }
  if (Inteiro(Linha(t, "SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = :OS AND ACER_OSSP_EMPR_ID = :EMPR"
                       " AND COALESCE(ACER_GENE_ID_TIPO_PGTO, 0) <> 1", daOrdem)[0]) > 0) {
    throw Recusa{"O gerador de demonstração fatura só ordens pagas em dinheiro."};
  }
  const std::vector<db::Value> emitente = Linha(
      t, "SELECT N.CNFE_REGIME_TRIBUTARIO, N.CNFE_SERIE_NOTA, UF.GENE_PAR1 FROM CONF_NFE N"
         " LEFT JOIN GENERICA CID ON CID.GENE_EMPR_ID = N.CNFE_GENE_EMPR_ID_CIDADE"
         "  AND CID.GENE_TGEN_ID = N.CNFE_GENE_TGEN_ID_CIDADE AND CID.GENE_ID = N.CNFE_GENE_ID_CIDADE"
         " LEFT JOIN GENERICA UF ON UF.GENE_EMPR_ID = CID.GENE_GENE_EMPR_ID_PROP"
         "  AND UF.GENE_TGEN_ID = CID.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CID.GENE_GENE_ID_PROP"
         " WHERE N.CNFE_EMPR_ID = :EMPR",
      {{"EMPR", empresa}});
  if (emitente.empty() || Inteiro(emitente[0]) == 0) {
    throw Recusa{"O gerador de demonstração fatura só empresas do Simples Nacional."};
  }
  // The customer and the first address and phone of its register.
  const std::vector<db::Value> cliente = Linha(
      t, "SELECT C.CLIE_TP_IE, C.CLIE_CNPJ, C.CLIE_RAZAO_SOCIAL, C.CLIE_IE,"
         " TRIM(E.CLEN_ENDERECO) || COALESCE(', ' || E.CLEN_NUMERO, ''), E.CLEN_BAIRRO, E.CLEN_CEP, CID.GENE_DESCR,"
         " CAST(CID.GENE_NUMBER1 AS INTEGER), (SELECT FIRST 1 TRIM(T.CLIT_DDD) || TRIM(T.CLIT_NUMERO) FROM CLIENTE_TEL T"
         "  WHERE T.CLIT_CLIE_ID = C.CLIE_ID AND T.CLIT_CLIE_EMPR_ID = C.CLIE_EMPR_ID ORDER BY T.CLIT_ID),"
         " UF.GENE_PAR1, C.CLIE_EMAIL"
         " FROM OS_SIMPLIFICADA O"
         " JOIN CLIENTES C ON C.CLIE_ID = O.OSSP_CLIE_ID AND C.CLIE_EMPR_ID = O.OSSP_CLIE_EMPR_ID"
         " LEFT JOIN CLIENTE_END E ON E.CLEN_CLIE_ID = C.CLIE_ID AND E.CLEN_CLIE_EMPR_ID = C.CLIE_EMPR_ID"
         "  AND E.CLEN_ID = (SELECT MIN(E2.CLEN_ID) FROM CLIENTE_END E2"
         "   WHERE E2.CLEN_CLIE_ID = C.CLIE_ID AND E2.CLEN_CLIE_EMPR_ID = C.CLIE_EMPR_ID)"
         " LEFT JOIN GENERICA CID ON CID.GENE_EMPR_ID = E.CLEN_GENE_EMPR_ID_CIDADE"
         "  AND CID.GENE_TGEN_ID = E.CLEN_GENE_TGEN_ID_CIDADE AND CID.GENE_ID = E.CLEN_GENE_ID_CIDADE"
         " LEFT JOIN GENERICA UF ON UF.GENE_EMPR_ID = CID.GENE_GENE_EMPR_ID_PROP"
         "  AND UF.GENE_TGEN_ID = CID.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CID.GENE_GENE_ID_PROP"
         " WHERE O.OSSP_ID = :OS AND O.OSSP_EMPR_ID = :EMPR",
      daOrdem);
  if (cliente.empty()) throw Recusa{"O cliente da O.S. " + numero + " não foi encontrado."};
  // Goods sold within the issuer's state or to another one.
  const bool interna = Texto(cliente[10]) == Texto(emitente[2]);
  const std::string cfop = interna ? "5102" : "6102";
  db::Params cabecalho = {{"NTFI_SITUACAO_NFE", 0},
                          {"NTFI_TIPO_NFE", 0},
                          {"NTFI_ORIGEM_NOTA", 1},
                          {"NTFI_PEDIDO", os},
                          {"NTFI_PEDIDO_EMPRESA", empresa},
                          {"NTFI_TIPO_NOTA", "S"},
                          {"NTFI_CFOP", cfop},
                          {"NTFI_NATUREZA", "VENDA DE MERCADORIA"},
                          {"NTFI_MODALIDADE_FRETE", 9},
                          {"NTFI_DEST_TP_IE", cliente[0]},
                          {"NTFI_DEST_OPERACAO", interna ? 1 : 2},
                          {"NTFI_DEST_CNPJ", cliente[1]},
                          {"NTFI_DEST_NOME", cliente[2]},
                          {"NTFI_DEST_IE", cliente[3]},
                          {"NTFI_DEST_ENDERECO", cliente[4]},
                          {"NTFI_DEST_BAIRRO", cliente[5]},
                          {"NTFI_DEST_CEP", cliente[6]},
                          {"NTFI_DEST_MUNICIPIO", cliente[7]},
                          {"NTFI_DEST_MUNICIPIO_CODIGO", cliente[8]},
                          {"NTFI_DEST_FONE", cliente[9]},
                          {"NTFI_DEST_UF", cliente[10]},
                          {"NTFI_DEST_PAIS", "BRASIL"},
                          {"NTFI_DEST_PAIS_CODIGO", 1058},
                          {"NTFI_DEST_EMAIL", cliente[11]},
                          {"NTFI_USER_ID", f.Usr_ID()}};

  const std::vector<db::Value> existente =
      Linha(t, "SELECT NTFI_ID, COALESCE(NTFI_SITUACAO_NFE, 0) FROM NOTAS_FISCAIS WHERE NTFI_PEDIDO = :OS"
               " AND NTFI_PEDIDO_EMPRESA = :EMPR AND NTFI_ORIGEM_NOTA = 1",
            daOrdem);
  int64_t nota = 0;
  if (!existente.empty()) {
    // Authorised, cancelled or voided, a note is the tax authority's: it stays.
    const int64_t situacao = Inteiro(existente[1]);
    if (situacao == 3 || situacao == 4 || situacao == 6) {
      throw Recusa{"A nota fiscal da O.S. " + numero + " já foi autorizada, cancelada ou inutilizada."};
    }
    nota = Inteiro(existente[0]);
    std::string sets;
    for (const char* coluna : kCabecalho) sets += std::string(sets.empty() ? "" : ", ") + coluna + " = :" + coluna;
    // The number and series stay: the nfe package draws a number when it is -1.
    cabecalho.emplace_back("ID", nota);
    t.Execute("UPDATE NOTAS_FISCAIS SET " + sets + ", NTFI_XML = NULL WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
              [&] {
                db::Params p = cabecalho;
                p.emplace_back("EMPR", empresa);
                return p;
              }());
    t.Execute("DELETE FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = :NOTA AND NTIT_NTFI_EMPR_ID = :EMPR",
              {{"NOTA", nota}, {"EMPR", empresa}});
    t.Execute("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = :NOTA AND NFAC_NTFI_EMPR_ID = :EMPR",
              {{"NOTA", nota}, {"EMPR", empresa}});
  } else {
    nota = f.ObterSequenciaId("NOTAS_FISCAIS", std::to_string(empresa));
    std::string colunas = "NTFI_ID, NTFI_EMPR_ID, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, NTFI_DTA_CADASTRO";
    std::string valores = ":ID, :EMPR, :SERIE, -1, CURRENT_TIMESTAMP";
    for (const char* coluna : kCabecalho) {
      colunas += std::string(", ") + coluna;
      valores += std::string(", :") + coluna;
    }
    db::Params p = cabecalho;
    p.emplace_back("ID", nota);
    p.emplace_back("EMPR", empresa);
    p.emplace_back("SERIE", emitente[1]);
    t.Execute("INSERT INTO NOTAS_FISCAIS (" + colunas + ") VALUES (" + valores + ")", p);
  }

  // One item per part, at the price and discount of the order; the product's
  // first bar code and its NCM, the origin of its fiscal group. The ids follow
  // the highest in use: the fake runs one command at a time.
  const int64_t ultimoItem =
      Inteiro(Linha(t, "SELECT COALESCE(MAX(NTIT_ID), 0) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_EMPR_ID = :EMPR",
                    {{"EMPR", empresa}})[0]);
  t.Execute(
      "INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, NTIT_PROD_CODIGO,"
      " NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_COD_BARRAS, NTIT_PROD_NCM, NTIT_PROD_CFOP, NTIT_PROD_ORIGEM,"
      " NTIT_PROD_CST_ICMS, NTIT_PROD_CST_PIS, NTIT_PROD_CST_COFINS, NTIT_QTDE, NTIT_VALOR_UNITARIO,"
      " NTIT_VALOR_DESCONTO, NTIT_VALOR_TOTAL, NTIT_DTA_CADASTRO, NTIT_USER_ID)"
      " SELECT CAST(:ULTIMO AS INTEGER) + ROW_NUMBER() OVER (ORDER BY P.OSPC_ID), CAST(:EMPR AS INTEGER),"
      " CAST(:NOTA AS INTEGER), CAST(:EMPR AS INTEGER), PR.PROD_ID, PR.PROD_DESCRICAO,"
      " PR.PROD_UNIDADE, (SELECT FIRST 1 B.PRBA_COD_BARRA FROM PRODUTO_BAR B WHERE B.PRBA_PROD_ID = PR.PROD_ID"
      "  AND B.PRBA_PROD_EMPR_ID = PR.PROD_EMPR_ID ORDER BY B.PRBA_ID), NCM.GENE_PAR1, CAST(:CFOP AS VARCHAR(5)),"
      " COALESCE(G.GRFC_ORIGEM_PROD, 0), '102', '49', '49', P.OSPC_QTDE, P.OSPC_VALOR_VENDA,"
      " COALESCE(P.OSPC_VALOR_DESCONTO, 0), CAST(P.OSPC_QTDE * P.OSPC_VALOR_VENDA AS NUMERIC(15, 2)),"
      " CURRENT_TIMESTAMP, CAST(:USUARIO AS INTEGER)"
      " FROM OSS_PECAS P"
      " JOIN PRODUTOS PR ON PR.PROD_ID = P.OSPC_TPRC_PROD_ID"
      "  AND PR.PROD_EMPR_ID = COALESCE(P.OSPC_TPRC_PROD_EMPR_ID, P.OSPC_OSSP_EMPR_ID)"
      " LEFT JOIN GENERICA NCM ON NCM.GENE_EMPR_ID = PR.PROD_GENE_EMPR_ID_NCM"
      "  AND NCM.GENE_TGEN_ID = PR.PROD_GENE_TGEN_ID_NCM AND NCM.GENE_ID = PR.PROD_GENE_ID_NCM"
      " LEFT JOIN GRUPO_FISCAL G ON G.GRFC_ID = PR.PROD_GRFC_ID AND G.GRFC_EMPR_ID = PR.PROD_GRFC_EMPR_ID"
      " WHERE P.OSPC_OSSP_ID = :OS AND P.OSPC_OSSP_EMPR_ID = :EMPR",
      {{"ULTIMO", ultimoItem}, {"EMPR", empresa}, {"NOTA", nota}, {"CFOP", cfop}, {"USUARIO", f.Usr_ID()}, {"OS", os}});
  // The note's totals are its items'.
  t.Execute(
      "UPDATE NOTAS_FISCAIS SET"
      " NTFI_VALOR_PRODUTOS = (SELECT SUM(NTIT_VALOR_TOTAL) FROM NOTAS_FISCAIS_ITENS"
      "  WHERE NTIT_NTFI_ID = :NOTA AND NTIT_NTFI_EMPR_ID = :EMPR),"
      " NTFI_VALOR_DESCONTO = (SELECT SUM(NTIT_VALOR_DESCONTO) FROM NOTAS_FISCAIS_ITENS"
      "  WHERE NTIT_NTFI_ID = :NOTA AND NTIT_NTFI_EMPR_ID = :EMPR),"
      " NTFI_VALOR_NOTA = (SELECT SUM(NTIT_VALOR_TOTAL - NTIT_VALOR_DESCONTO) FROM NOTAS_FISCAIS_ITENS"
      "  WHERE NTIT_NTFI_ID = :NOTA AND NTIT_NTFI_EMPR_ID = :EMPR)"
      " WHERE NTFI_ID = :NOTA AND NTFI_EMPR_ID = :EMPR",
      {{"NOTA", nota}, {"EMPR", empresa}});
  return nota;
}

// The reply to one mailbox command.
std::string Responde(TFuncoes& f, const std::string& comando) {
  const size_t separador = comando.find(';');
  if (separador == std::string::npos || comando.substr(0, separador) != "1") {
    return "ERROR;Comando desconhecido do gerador de notas: \"" + comando + "\".";
  }
  std::string numero = comando.substr(separador + 1);
  while (!numero.empty() && (numero.back() == ' ' || numero.back() == '\r' || numero.back() == '\n')) numero.pop_back();
  while (!numero.empty() && numero.front() == ' ') numero.erase(0, 1);
  try {
    int64_t nota = 0;
    f.EmTransacao([&](db::Transaction& t) { nota = GeraNota(f, t, numero); });
    return "OK;" + std::to_string(nota);
  } catch (const Recusa& r) {
    return "ERROR;" + r.texto;
  } catch (const std::exception& e) {
    return std::string("ERROR;O gerador de notas não gravou a nota da O.S. ") + numero + ".\r" + e.what();
  }
}

// The form the host opens for each command: it answers once shown and closes.
class Tfinvoicegen : public QDialog {
 public:
  explicit Tfinvoicegen(QWidget* mainForm) : QDialog(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
    setObjectName("Tfinvoicegen");
    setWindowTitle("Gerador de notas (demonstração)");
  }

 protected:
  void showEvent(QShowEvent* evento) override {
    QDialog::showEvent(evento);
    if (respondido_) return;
    respondido_ = true;
    f_.SetWindowsReturn(Responde(f_, f_.WindowsParams()));
    QTimer::singleShot(0, this, [this] { accept(); });
  }

 private:
  TFuncoes& f_;
  bool respondido_ = false;
};

}  // namespace

void Register(packages::PackageRegistry& registry) {
  registry.RegisterForm("Tfinvoicegen", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<Tfinvoicegen>(mainForm);
  });
}

}  // namespace demo::invoicegen

VAREJON_PACKAGE("invoicegen", demo::invoicegen::Register)
