#include "packages/labels/etiquetas/dm_etiquetas.h"

#include <stdexcept>

#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace packages::labels {

namespace {

using platform::db::DataSet;
using platform::db::RowState;
using platform::db::Value;

// The stored columns; TIPO_ETIQUETA is the joined type description.
const char* const kColunas[] = {
    "ETIQ_ID",           "ETIQ_EMPR_ID",    "ETIQ_GENE_EMPR_ID_TP_ETIQUETA", "ETIQ_GENE_TGEN_ID_TP_ETIQUETA",
    "ETIQ_GENE_ID_TP_ETIQUETA", "ETIQ_DESCRICAO", "ETIQ_QTDE_COLUNAS", "ETIQ_QTDE_CARACTERES_LINHA",
    "ETIQ_CONTEUDO",     "ETIQ_USER_ID",    "ETIQ_DTA_CADASTRO",
};

// The layouts of a company, without the type-less ones (inner join).
const char* const kSqlEtiquetasCadastro =
    "SELECT E.ETIQ_ID, E.ETIQ_EMPR_ID, E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA, E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA,\n"
    "       E.ETIQ_GENE_ID_TP_ETIQUETA, E.ETIQ_DESCRICAO, E.ETIQ_QTDE_COLUNAS, E.ETIQ_QTDE_CARACTERES_LINHA,\n"
    "       E.ETIQ_CONTEUDO, E.ETIQ_USER_ID, E.ETIQ_DTA_CADASTRO, TIPO.GENE_DESCR TIPO_ETIQUETA\n"
    "FROM ETIQUETAS E\n"
    "INNER JOIN GENERICA TIPO ON TIPO.GENE_EMPR_ID = E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_TGEN_ID = E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_ID      = E.ETIQ_GENE_ID_TP_ETIQUETA\n"
    "WHERE ETIQ_EMPR_ID = :EMPR_ID\n"
    "ORDER BY E.ETIQ_ID";

const char* const kSqlTiposEtiqueta =
    "SELECT GENE_ID, GENE_DESCR FROM GENERICA\n"
    "WHERE GENE_EMPR_ID = :EMPR_ID\n"
    "  AND GENE_TGEN_ID = 38\n"
    "ORDER BY GENE_DESCR";

std::string Chave(const DataSet& ds, size_t row) {
  return platform::db::FormatValue(ds.Get(row, "ETIQ_ID")) + "|" + platform::db::FormatValue(ds.Get(row, "ETIQ_EMPR_ID"));
}

platform::db::Connection& ConexaoDe(shared::TFuncoes& funcoes) {
  platform::db::Connection* c = funcoes.Conexao();
  if (c == nullptr || !c->IsOpen()) {
    throw platform::db::DbError(platform::db::ErrorKind::kUsage, "etiquetas: sem conexão com o banco de dados");
  }
  return *c;
}

}  // namespace

TDmEtiquetas::TDmEtiquetas(shared::TFuncoes& funcoes)
    : funcoes_(funcoes),
      cdsEtiquetas_("ETIQUETAS", {"ETIQ_ID", "ETIQ_EMPR_ID"}),
      cdsTipoEtiqueta_("GENERICA", {"GENE_ID"}) {
  cdsEtiquetas_.BeforePost = [this](DataSet& ds, size_t row) { AntesDeGravar(ds, row); };
}

void TDmEtiquetas::AbreEtiquetas() {
  platform::db::TransactionOptions leitura;
  leitura.readOnly = true;
  platform::db::Transaction t(ConexaoDe(funcoes_), leitura);
  cdsEtiquetas_.Open(t, kSqlEtiquetasCadastro, {{"EMPR_ID", funcoes_.Emp_ID()}});
  t.Commit();
  GuardaCarregados();
}

void TDmEtiquetas::GuardaCarregados() {
  carregados_.clear();
  for (size_t r = 0; r < cdsEtiquetas_.RowCount(); ++r) {
    std::vector<Value> valores;
    for (const char* c : kColunas) valores.push_back(cdsEtiquetas_.Get(r, c));
    carregados_.emplace_back(Chave(cdsEtiquetas_, r), std::move(valores));
  }
}

void TDmEtiquetas::AbreTiposEtiqueta() {
  platform::db::TransactionOptions leitura;
  leitura.readOnly = true;
  platform::db::Transaction t(ConexaoDe(funcoes_), leitura);
  cdsTipoEtiqueta_.Open(t, kSqlTiposEtiqueta, {{"EMPR_ID", funcoes_.Emp_ID()}});
  t.Commit();
}

size_t TDmEtiquetas::NovoRegistro() {
  const size_t row = cdsEtiquetas_.Append();
  cdsEtiquetas_.Set(row, "ETIQ_EMPR_ID", funcoes_.Emp_ID());
  cdsEtiquetas_.Set(row, "ETIQ_USER_ID", funcoes_.Usr_ID());
  cdsEtiquetas_.Set(row, "ETIQ_GENE_TGEN_ID_TP_ETIQUETA", kTgenTipoEtiqueta);
  cdsEtiquetas_.Set(row, "ETIQ_GENE_EMPR_ID_TP_ETIQUETA", 0);
  cdsEtiquetas_.Set(row, "ETIQ_GENE_ID_TP_ETIQUETA", -1);
  return row;
}

void TDmEtiquetas::AntesDeGravar(DataSet& ds, size_t row) {
  // A new row has no key until its first post; a later post keeps it.
  if (ds.Get(row, "ETIQ_ID").IsNull()) {
    const std::string seq = funcoes_.ObterSequencia("ETIQUETAS", std::to_string(funcoes_.Emp_ID()), false);
    size_t usado = 0;
    int64_t id = 0;
    try {
      id = std::stoll(seq, &usado);
    } catch (const std::exception&) {
      usado = 0;
    }
    // ObterSequencia already showed why; refusing the post keeps the row in edit.
    if (seq.empty() || usado != seq.size()) throw std::runtime_error("sequência ETIQUETAS indisponível");
    ds.Set(row, "ETIQ_ID", id);
  }
  ds.Set(row, "ETIQ_DTA_CADASTRO",
         platform::db::Timestamp{shared::TFuncoes::DataServidor(ConexaoDe(funcoes_), true)});
}

std::string TDmEtiquetas::AplicaAlteracoes() {
  platform::db::Transaction t(ConexaoDe(funcoes_));
  try {
    for (size_t r = 0; r < cdsEtiquetas_.RowCount(); ++r) {
      const RowState estado = cdsEtiquetas_.State(r);
      if (estado == RowState::kInserted) {
        std::string nomes, marcas;
        platform::db::Params params;
        for (const char* c : kColunas) {
          const Value& v = cdsEtiquetas_.Get(r, c);
          if (v.IsNull()) continue;
          nomes += std::string(nomes.empty() ? "" : ", ") + c;
          marcas += std::string(marcas.empty() ? ":" : ", :") + c;
          params.emplace_back(c, v);
        }
        t.Execute("INSERT INTO ETIQUETAS (" + nomes + ") VALUES (" + marcas + ")", params);
      } else if (estado == RowState::kModified) {
        const std::string chave = Chave(cdsEtiquetas_, r);
        const std::vector<Value>* antes = nullptr;
        for (const auto& [k, v] : carregados_) {
          if (k == chave) antes = &v;
        }
        std::string sets;
        platform::db::Params params;
        for (size_t i = 0; i < std::size(kColunas); ++i) {
          const Value& v = cdsEtiquetas_.Get(r, kColunas[i]);
          if (antes != nullptr && (*antes)[i] == v) continue;
          sets += std::string(sets.empty() ? "" : ", ") + kColunas[i] + " = :" + kColunas[i];
          params.emplace_back(kColunas[i], v);
        }
        if (sets.empty()) continue;
        params.emplace_back("K_ID", antes ? (*antes)[0] : cdsEtiquetas_.Get(r, "ETIQ_ID"));
        params.emplace_back("K_EMPR", antes ? (*antes)[1] : cdsEtiquetas_.Get(r, "ETIQ_EMPR_ID"));
        t.Execute("UPDATE ETIQUETAS SET " + sets + " WHERE ETIQ_ID = :K_ID AND ETIQ_EMPR_ID = :K_EMPR", params);
      }
    }
    t.Commit();
  } catch (const platform::db::DbError& e) {
    t.Rollback();
    return e.Message();
  }
  AbreEtiquetas();
  return {};
}

}  // namespace packages::labels
