/*
 * Loads fiscal notes into in-memory data sets, edits and saves them, moves their XML between
 * temporary files and zipped database columns, and fills the electronic document from them. The
 * routines share the list cdsNotaFiscal, its current row notaAtual_ and the flag editando_, so a
 * note has to be opened and selected before it is edited, logged to or mapped. Saving takes
 * several paths, from a plain apply to one that locks and compares the row first. For mapping,
 * LeDadosNota gathers the records, PreencherNota builds the document while asking Consultas for
 * lookups, and Aplica writes the resulting column changes back to the row.
 */
#include "packages/nfe/dm_nfe.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <system_error>

#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "nfe_component/mapeamento/rotinas_fiscais.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/paths.h"
#include "platform/core/plain_name.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "shared/xmlzip/nota_xml_store.h"
#include "shared/xmlzip/entrada_nomeada.h"
#include "shared/xmlzip/xml_zip.h"
#include "packages/nfe/zip_local.h"

namespace packages::nfe {

using platform::db::Params;
using platform::db::Statement;
using platform::db::Transaction;
using platform::db::Value;

namespace {


// The labels every note list shows after its columns, up to "FROM ...".
constexpr char kRotulosNota[] =
    "  CAST(CASE N.NTFI_SITUACAO_NFE WHEN 0 THEN 'Aguardando' WHEN 1 THEN 'Validada' WHEN 2 THEN 'Assinada'\n"
    "    WHEN 3 THEN 'Autorizada' WHEN 4 THEN 'Cancelada' WHEN 5 THEN 'Rejeitada' WHEN 6 THEN 'Contingencia'\n"
    "    ELSE '' END AS VARCHAR(12)) SITUACAO_NOTA,\n"
    "  CAST(CASE N.NTFI_TIPO_NOTA WHEN 'S' THEN 'Saida' WHEN 'E' THEN 'Entrada' WHEN 'D' THEN 'Devolução'\n"
    "    ELSE 'Saida' END AS VARCHAR(10)) TIPO_NOTA,\n"
    // The grid's check column: the marks themselves live in the main form.
    "  CAST(NULL AS SMALLINT) SELECIONADA\n"
    "FROM NOTAS_FISCAIS N\n";


// Reads a value as an integer without ever failing on its content: null gives padrao, and a kind
// other than integer goes through its text, so " 55 " gives 55 while "abc" or a number too big for
// long long gives padrao.
int64_t InteiroDe(const Value& v, int64_t padrao = 0) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(platform::TrimSpaceCopy(platform::db::FormatValue(v)));
  } catch (const std::exception&) {
    return padrao;
  }
}

// The rows of a data set as records of the mapping.
std::vector<::nfe::mapeamento::Registro> Registros(const platform::db::DataSet& ds) {
  std::vector<::nfe::mapeamento::Registro> linhas;
  // A data set that was not opened counts as one without rows, so callers only test for an empty
  // list. LeDadosNota relies on this for cdsConf_Nfe, which it reads without opening.
  if (!ds.IsOpen()) return linhas;
  for (size_t r = 0; r < ds.RowCount(); ++r) {
    ::nfe::mapeamento::Registro registro;
    for (size_t f = 0; f < ds.FieldCount(); ++f) registro[ds.FieldName(f)] = ds.GetAt(r, f);
    linhas.push_back(std::move(registro));
  }
  return linhas;
}

// Removes the listed files when the scope ends, whatever happened.
class Limpeza {
 public:
  explicit Limpeza(std::vector<std::filesystem::path> arquivos) : arquivos_(std::move(arquivos)) {}
  ~Limpeza() {
    for (const auto& a : arquivos_) TdmNfe::LimpaArquivo(a);
  }

 private:
  std::vector<std::filesystem::path> arquivos_;
};

std::string NomeCancelamento(const std::string& nome) { return shared::NotaXmlStore::NomeCancelamento(nome); }

// Lays digits over a mask where # takes the next digit. A separator is written only while digits
// remain, so a short number ends without trailing punctuation: "12345" over "###.###.###-##" gives
// "123.45". Digits beyond the last # are dropped.
std::string Mascara(const std::string& digitos, std::string_view mascara) {
  std::string out;
  size_t i = 0;
  for (char m : mascara) {
    if (m == '#') {
      if (i < digitos.size()) out.push_back(digitos[i++]);
    } else if (i < digitos.size()) {
      out.push_back(m);
    }
  }
  return out;
}

}  // namespace

// The text ends after "FROM NOTAS_FISCAIS N" and a line break, so callers append a WHERE clause
// that uses the alias N. The string is static, which keeps the returned pointer valid after the
// call.
const char* ColunasNota() {
  static const std::string colunas = std::string("SELECT N.*,\n") + kRotulosNota;
  return colunas.c_str();
}

// What the main form's grid shows, the key and the status (row colours and
// marks): a list of every note loads only these; the rest of a note is read
// when it is used.
const char* ColunasListaNotas() {
  // The column text ends in a comma because kRotulosNota carries on the same SELECT list and then
  // supplies the FROM. The two key columns must stay in it, since cdsNotaFiscal identifies its
  // rows by them.
  static const std::string colunas =
      std::string(
          "SELECT N.NTFI_ID, N.NTFI_EMPR_ID, N.NTFI_SITUACAO_NFE, N.NTFI_NUMERO_NOTA, N.NTFI_SERIE_NOTA, N.NTFI_PEDIDO,\n"
          "  N.NTFI_DEST_NOME, N.NTFI_VALOR_NOTA, N.NTFI_DTA_CADASTRO, N.NTFI_DTA_EMISSAO, N.NTFI_DTA_SAIDA,\n"
          "  N.NTFI_CFOP, N.NTFI_NATUREZA, N.NTFI_CHAVE_ACESSO_NFE, N.NTFI_CHAVE_ACESSO_NFE_CANC,\n"
          "  N.NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE, N.NTFI_OMIE_CUPOM_ID, N.NTFI_OMIE_CUPOM_ID_CANC,\n"
          "  N.NTFI_OMIE_CUPOM_LOTE_ID, N.NTFI_NUM_PROTOCOLO_NFE_CANC, N.NTFI_NUM_RECIBO_NFE_CANC,\n"
          "  N.NTFI_DTA_HORA_NFE_CANC, N.NTFI_JUSTIFICATIVA_CANC,\n") +
      kRotulosNota;
  return colunas.c_str();
}

// Gives the same words as the CASE in kRotulosNota for codes 0 to 6 and an empty text for any
// other code. The two lists have to change together, or a note would show one state in the grid
// and another elsewhere.
std::string SituacaoNota(int codigo) {
  switch (codigo) {
    case 0: return "Aguardando";
    case 1: return "Validada";
    case 2: return "Assinada";
    case 3: return "Autorizada";
    case 4: return "Cancelada";
    case 5: return "Rejeitada";
    case 6: return "Contingencia";
    default: return "";
  }
}

// Ties each data set to its table and the columns that identify a row in it. cdsNotaFiscal,
// cdsNotaManual and cdsPesq_Nota are three separate sets over NOTAS_FISCAIS, so opening one leaves
// the rows of the others alone. Throws system_error when the temporary folder cannot be created.
TdmNfe::TdmNfe(TFuncoes& funcoes)
    : cdsNotaFiscal("NOTAS_FISCAIS", {"NTFI_ID", "NTFI_EMPR_ID"}),
      cdsNotaItens("NOTAS_FISCAIS_ITENS", {"NTIT_ID", "NTIT_EMPR_ID"}),
      cdsConf_Nfe("CONF_NFE", {"CNFE_ID", "CNFE_EMPR_ID"}),
      cdsAcertos("ACERTOS_PEDIDO_FAT", {"ACPF_ID", "ACPF_EMPR_ID"}),
      cdsNotaManual("NOTAS_FISCAIS", {"NTFI_ID", "NTFI_EMPR_ID"}),
      cdsNotaManual_Pgto("NOTAS_FISCAIS_ACERTOS", {"NFAC_ID", "NFAC_NTFI_EMPR_ID"}),
      cdsCartaCorrecao("NOTAS_FISCAIS_CORRECOES", {"NTFC_ID", "NTFC_EMPR_ID"}),
      cdsContingencia("NOTAS_FISCAIS_CONTINGENCIA", {"NTFC_ID", "NTFC_EMPR_ID"}),
      cdsPesq_Nota("NOTAS_FISCAIS", {"NTFI_ID", "NTFI_EMPR_ID"}),
      cdsOS("OS_SIMPLIFICADA", {"OSSP_ID", "OSSP_EMPR_ID"}),
      funcoes_(funcoes),
      fiscalNFe_(std::make_unique<::nfe::TFiscalNFe>()) {
  std::string modelo = (std::filesystem::path(TFuncoes::GetTempDirectory()) / "nfe-XXXXXX").string();
  // mkdtemp overwrites the six X characters in the buffer it is given, so modelo must be a
  // writable string and holds the real folder name only after this call. The name is unique, so
  // two modules running at once do not see each other's files.
  if (mkdtemp(modelo.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "pasta temporária do módulo de notas");
  }
  pastaTemp_ = modelo;
  // The replace option sets the mode outright to owner only, dropping any group or other bits. The
  // XML of notes lies in this folder while it is packed and unpacked.
  std::filesystem::permissions(pastaTemp_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  pastaPrograma_ = std::filesystem::path(TFuncoes::CaminhoExecutavel()).parent_path();
  // The list may hold every note of the company: their documents and logs
  // are read when a note needs them, so memory does not grow with the XML.
  cdsNotaFiscal.ReadOnDemand({"NTFI_XML", "NTFI_XML_CANCELAMENTO", "NTFI_VALIDACAO"},
                             [this]() -> const platform::db::Connection& {
                               // The connection is looked up at the moment of the read instead of
                               // being captured here, so the module can be built before there is
                               // one. A read without a connection then ends in this exception
                               // rather than in a null dereference.
                               if (funcoes_.Conexao() == nullptr) throw std::logic_error("Sem conexão com o banco.");
                               return *funcoes_.Conexao();
                             });
  // The main form's list brings only what it shows: the note's other columns
  // come, all at once, when a routine first reads one of them.
  cdsNotaFiscal.ReadRestOfRowOnDemand([this]() -> const platform::db::Connection& {
    if (funcoes_.Conexao() == nullptr) throw std::logic_error("Sem conexão com o banco.");
    return *funcoes_.Conexao();
  });
  // The main form's note search reads the company's notes under these titles.
  cdsPesq_Nota.SetFieldDisplays({{"NTFI_NUMERO_NOTA", "Número"},
                                 {"NTFI_SERIE_NOTA", "Série"},
                                 {"NTFI_DEST_NOME", "Destinatário"},
                                 {"NTFI_DTA_CADASTRO", "Data Cadastro", "dd/mm/yyyy"},
                                 {"SITUACAO_NOTA", "Situação"}});
  namespace ph = std::placeholders;
  // The handlers are bound to this object's address, so the module must stay where it was built
  // for as long as its data sets are used. Letters and contingency records share one handler for
  // refused rows.
  cdsNotaFiscal.OnReconcileError = std::bind(&TdmNfe::cdsNotaFiscalReconcileError, this, ph::_1, ph::_2);
  cdsCartaCorrecao.OnNewRecord = std::bind(&TdmNfe::cdsCartaCorrecaoNewRecord, this, ph::_1, ph::_2);
  cdsContingencia.OnNewRecord = std::bind(&TdmNfe::cdsContingenciaNewRecord, this, ph::_1, ph::_2);
  cdsCartaCorrecao.OnReconcileError = std::bind(&TdmNfe::cdsCartaCorrecaoReconcileError, this, ph::_1, ph::_2);
  cdsContingencia.OnReconcileError = std::bind(&TdmNfe::cdsCartaCorrecaoReconcileError, this, ph::_1, ph::_2);
  cdsNotaFiscal.BeforeDelete = std::bind(&TdmNfe::cdsNotaFiscalBeforeDelete, this, ph::_1, ph::_2);
  // The printouts' fixed layout (centimetres of the report designer as millimetres).
  danfeNFe_.margemInferior = danfeNFe_.margemSuperior = danfeNFe_.margemEsquerda = danfeNFe_.margemDireita = 7.0;
  danfeNFCe_.margemInferior = danfeNFCe_.margemSuperior = 8.0;
  danfeNFCe_.margemEsquerda = 6.0;
  danfeNFCe_.margemDireita = 5.1;
  danfeNFCe_.sistema = "Varejon Sistemas Comerciais";
  danfeNFCe_.tipoDanfe = ::nfe::tiSemGeracao;
  danfeNFCe_.fonteItens = "Lucida Console";
  danfeNFCe_.alturaFonteItens = 9;
  auto& geral = fiscalNFe_->Configuracoes().Geral();
  geral.SetFormatoAlerta(::nfe::kFormatoAlertaPadrao);
  // A protocol is stored only for the very note this module signed: another
  // version's authorisation must never pass for this one's.
  geral.SetValidarDigest(true);
  fiscalNFe_->Configuracoes().WebServices().SetQuebradeLinha("|");
}

// Answers false whatever the row is. ExcluirNotaFiscal deletes with its own SQL statements and
// does not pass through this hook.
bool TdmNfe::cdsNotaFiscalBeforeDelete(platform::db::DataSet&, size_t) { return false; }

void TdmNfe::cdsNotaFiscalReconcileError(platform::db::DataSet&, const platform::db::ApplyConflict& conflito) {
  // A row that another station changed gets the fixed explanation, and any other refusal shows the
  // message that came with the conflict.
  funcoes_.Alerta(conflito.changedMeanwhile ? kNotaAlteradaEmOutraEstacao : conflito.message, platform::kAlertaErro);
}

void TdmNfe::cdsCartaCorrecaoNewRecord(platform::db::DataSet& ds, size_t linha) {
  // Letters and contingency records both take their ids from the letters' sequence.
  const int32_t empresa = funcoes_.Emp_ID();
  ds.Set(linha, "NTFC_ID", funcoes_.ObterSequenciaId("NOTAS_FISCAIS_CORRECOES", std::to_string(empresa)));
  ds.Set(linha, "NTFC_EMPR_ID", empresa);
  // The new record belongs to the note at notaAtual_ at this moment, so that index has to be on
  // the right note before a letter or contingency record is added.
  ds.Set(linha, "NTFC_NTFI_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID"));
  ds.Set(linha, "NTFC_NTFI_EMPR_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID"));
  // The time comes from the database server, so records made on stations whose clocks differ still
  // carry comparable dates.
  ds.Set(linha, "NTFC_DTA_CADASTRO", platform::db::Timestamp{TFuncoes::DataServidor(*funcoes_.Conexao(), true)});
  ds.Set(linha, "NTFC_USER_ID", funcoes_.Usr_ID());
}

// The contingency table uses the same NTFC_ column names as the letters table, which is what lets
// one routine fill both. A column renamed in only one of them would break this sharing.
void TdmNfe::cdsContingenciaNewRecord(platform::db::DataSet& ds, size_t linha) { cdsCartaCorrecaoNewRecord(ds, linha); }

void TdmNfe::cdsCartaCorrecaoReconcileError(platform::db::DataSet&, const platform::db::ApplyConflict&) {
  funcoes_.Alerta("Erro ao gravar carta de correção!", platform::kAlertaInformacao);
}

TdmNfe::~TdmNfe() {
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing, which matters
  // because an exception leaving a destructor would end the program.
  std::filesystem::remove_all(pastaTemp_, ec);
}

// The closing slash is part of the result, so a caller can append a file name directly.
std::string TdmNfe::GetTempDir() const { return pastaTemp_.string() + "/"; }

// Opens a data set inside a transaction run by EmTransacao, replacing what the set held. The
// parameter names in params must match those in the SQL text.
void TdmNfe::Abre(platform::db::DataSet& ds, const std::string& sql, const Params& params) {
  funcoes_.EmTransacao([&](Transaction& t) { ds.Open(t, sql, params); });
}

void TdmNfe::AbreNota(int32_t id) { AbreNota(id, funcoes_.Emp_ID()); }

// Replaces the whole list with this one note, so indexes kept from the earlier list no longer
// apply. An unknown id leaves the set empty while notaAtual_ is still 0, so a caller has to check
// the row count before reading the row.
void TdmNfe::AbreNota(int32_t id, int32_t empresa) {
  Abre(cdsNotaFiscal, std::string(ColunasNota()) + "WHERE N.NTFI_ID = :ID AND N.NTFI_EMPR_ID = :EMPR",
       {{"ID", id}, {"EMPR", empresa}});
  notaAtual_ = 0;
  editando_ = false;
}

// ---- Edit and save ------------------------------------------------------------

void TdmNfe::StatusNota(std::string_view acao) {
  // Two commands drive the editing state and any other text does nothing. "Editar" is harmless
  // when repeated, since editando_ guards the call to Edit. "Gravar" posts an open edit and then
  // applies pending changes even when no edit was open, so changes posted earlier are written too.
  if (acao == "Editar") {
    if (!editando_) {
      cdsNotaFiscal.Edit(notaAtual_);
      editando_ = true;
    }
  } else if (acao == "Gravar") {
    if (editando_) {
      cdsNotaFiscal.Post(notaAtual_);
      editando_ = false;
    }
    // The result is dropped on purpose, so the caller learns nothing here about a refused row.
    // Code that must know whether the note was stored uses GravaNota, which throws, or
    // GravaSeNaoFinalizada, which returns the outcome.
    funcoes_.EmTransacao(
        [&](Transaction& t) { (void)cdsNotaFiscal.ApplyUpdates(t, platform::db::kNoErrorLimit); });
  }
}

// Asks the database rather than the row in memory, so it also sees a state written by another
// station. The result is -1 when the note no longer exists.
int TdmNfe::SituacaoGravada() {
  int situacao = -1;
  funcoes_.EmTransacao([&](Transaction& t) { situacao = LeSituacao(t, false); });
  return situacao;
}

// Returns -1 for a missing row and 0 for a row whose state is null, so the two cases stay apart.
// With bloquear the row is locked until the caller's transaction ends, so the answer stays true
// only as long as that transaction is open.
int TdmNfe::LeSituacao(Transaction& t, bool bloquear) {
  Statement s(t, std::string("SELECT NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR") +
                     (bloquear ? " WITH LOCK" : ""));
  s.Set("ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID"));
  s.Set("EMPR", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID"));
  s.Execute();
  if (!s.Fetch()) return -1;
  return s.GetInt(0).value_or(0);
}

// Compares the database with the values as they were read, not with edits made since, which is why
// it uses GetStored. Null counts as 0 on both sides. If the note was read with number -1 and the
// table now holds 57, the states may agree but 57 differs from -1, and the answer is true.
bool TdmNfe::MudouDesdeALeitura(Transaction& t, int situacaoGravada) {
  const auto lida = [this](std::string_view campo) {
    const platform::db::Value& v = cdsNotaFiscal.GetStored(notaAtual_, campo);
    return v.IsNull() ? int64_t{0} : v.AsInteger();
  };
  if (situacaoGravada != lida("NTFI_SITUACAO_NFE")) return true;
  Statement s(t, "SELECT NTFI_NUMERO_NOTA FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
  s.Set("ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID"));
  s.Set("EMPR", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID"));
  s.Execute();
  return s.Fetch() && s.GetInt(0).value_or(0) != lida("NTFI_NUMERO_NOTA");
}

// Saves within the caller's transaction, so the note and the caller's other statements stand or
// fall together. A refused row becomes an exception with the first conflict's message, which stops
// the caller from going on as if the note were stored.
void TdmNfe::GravaNota(Transaction& t) {
  if (editando_) {
    cdsNotaFiscal.Post(notaAtual_);
    editando_ = false;
  }
  const platform::db::ApplyResult r = cdsNotaFiscal.ApplyUpdates(t);
  if (!r.Ok()) throw std::runtime_error(r.conflicts.front().message);
}

// Both steps belong together: if editando_ stayed true after the changes were dropped, the next
// "Editar" would skip Edit and later changes would be made on a row that is not in edit.
void TdmNfe::DescartaNota() {
  editando_ = false;
  cdsNotaFiscal.CancelUpdates();
}

// Refreshes just the current row by reading the note into a separate data set, so the rest of the
// list and the position in it survive. Values edited locally in the columns read are replaced by
// the stored ones. Call it after an open edit was posted, as NumeraParaEnvio does.
void TdmNfe::RecarregaNotaAtual() {
  platform::db::DataSet atual("NOTAS_FISCAIS", {"NTFI_ID", "NTFI_EMPR_ID"});
  funcoes_.EmTransacao([&](Transaction& t) {
    atual.Open(t, std::string(ColunasNota()) + "WHERE N.NTFI_ID = :ID AND N.NTFI_EMPR_ID = :EMPR",
               {{"ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID")}, {"EMPR", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID")}});
  });
  // When the note has been deleted meanwhile, the row in the list stays as it was and no error is
  // raised.
  if (atual.RowCount() == 0) return;
  std::map<std::string, size_t> campos;
  // Columns are matched by name because the list may have been loaded with ColunasListaNotas,
  // whose columns differ in number and order from the full query used here.
  for (size_t f = 0; f < atual.FieldCount(); ++f) campos[atual.FieldName(f)] = f;
  cdsNotaFiscal.Edit(notaAtual_);
  for (size_t f = 0; f < cdsNotaFiscal.FieldCount(); ++f) {
    const auto achado = campos.find(cdsNotaFiscal.FieldName(f));
    if (achado != campos.end()) cdsNotaFiscal.SetAt(notaAtual_, f, atual.GetAt(0, achado->second));
  }
  cdsNotaFiscal.Post(notaAtual_);
  // Makes the copied values the new baseline. Without this they would count as changes by this
  // station, and the next save would try to write them back.
  cdsNotaFiscal.MergeChangeLog();
}

// Posts the open edit, locks the row, and writes only if the note is neither finalised nor changed
// by someone else. Checking and writing share one transaction, so no other station can alter the
// row between the two steps.
TdmNfe::Gravacao TdmNfe::GravaSeNaoFinalizada() {
  if (editando_) {
    cdsNotaFiscal.Post(notaAtual_);
    editando_ = false;
  }
  Gravacao resultado = Gravacao::kGravada;
  funcoes_.EmTransacao([&](Transaction& t) {
    const int situacao = LeSituacao(t, true);
    // State 3 is authorised and 4 is cancelled. Such a note is left untouched, and the caller is
    // told so with kFinalizada instead of an error.
    if (situacao == 3 || situacao == 4) {
      resultado = Gravacao::kFinalizada;
      return;
    }
    // The list writes only the columns this station changed, so a state or
    // number another program wrote meanwhile, in columns this store leaves
    // alone, is seen here, under the row lock, against what was read.
    if (MudouDesdeALeitura(t, situacao)) {
      funcoes_.Alerta(kNotaAlteradaEmOutraEstacao, platform::kAlertaErro);
      resultado = Gravacao::kRecusada;
      return;
    }
    // Written only where the row is still as it was read (the list's update
    // mode); a refusal means nothing of this note was stored.
    if (!cdsNotaFiscal.ApplyUpdates(t, platform::db::kNoErrorLimit).Ok()) resultado = Gravacao::kRecusada;
  });
  // Pending changes are dropped unless they were stored, so a later save cannot push out values
  // that were just refused. The row then shows what was read earlier, not necessarily what the
  // database holds now.
  if (resultado != Gravacao::kGravada) cdsNotaFiscal.CancelUpdates();
  return resultado;
}

// Gives the current note its number and returns it, or returns nothing when this station should
// not go on: the row is gone, already numbered, finalised, or held by another station. The
// function sorteia advances the counter by the given step and returns the number reached.
std::optional<int32_t> TdmNfe::NumeraParaEnvio(const std::function<int32_t(int64_t passo)>& sorteia) {
  const platform::db::Value id = cdsNotaFiscal.Get(notaAtual_, "NTFI_ID");
  const platform::db::Value empresa = cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID");
  std::optional<int32_t> numero;
  try {
    // Its own transaction, not waiting: a workstation numbering the same note
    // right now holds the row, and this one must step aside, not queue behind it.
    Transaction t(*funcoes_.Conexao(), {.wait = false});
    Statement s(t,
                "SELECT NTFI_NUMERO_NOTA, NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS "
                "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR WITH LOCK");
    s.Set("ID", id);
    s.Set("EMPR", empresa);
    s.Execute();
    if (!s.Fetch()) return std::nullopt;
    const int64_t gravado = s.GetInt(0).value_or(0);
    const int situacao = s.GetInt(1).value_or(0);
    // Only the stored value -1 means that the note still waits for a number. A null is read as 0
    // above and so is not numbered either.
    if (gravado != -1 || situacao == 3 || situacao == 4) return std::nullopt;
    numero = sorteia(1);
    // A number voided at the authority can never be used: the counter jumps
    // past a voided range in one step, however wide (a range voided ahead of
    // the counter, even a mistyped one, costs one draw, not one per number).
    // A note without a type is an NF-e, as everywhere else.
    const platform::db::Value& tipo = cdsNotaFiscal.Get(notaAtual_, "NTFI_TIPO_NFE");
    const platform::db::Value& serie = cdsNotaFiscal.Get(notaAtual_, "NTFI_SERIE_NOTA");
    // A note without a series has nothing to compare with the voided ranges, so the number drawn
    // is used as it is.
    if (!serie.IsNull()) {
      // Voided ranges are kept by document model, 55 for NF-e and 65 for NFC-e, while the note
      // stores a type in which 0 or null means NF-e.
      const int64_t modelo = tipo.IsNull() || tipo.AsInteger() == 0 ? 55 : 65;
      // Repeats because the number after one voided range may fall inside another. With 101 drawn
      // and 100 to 150 voided, fim is 150, the step is 150 - 101 + 1 = 50, and the draw gives 151,
      // which is then checked in turn. Where ranges overlap, MAX picks the one reaching furthest.
      while (true) {
        Statement v(t,
                    "SELECT MAX(INUT_NUMERO_FINAL) FROM INUTILIZACAO_NFE WHERE INUT_EMPR_ID = :EMPR "
                    "AND INUT_MODELO = :MODELO AND INUT_SERIE = :SERIE "
                    "AND INUT_NUMERO_INICIAL <= :NUMERO AND INUT_NUMERO_FINAL >= :NUMERO");
        v.Set("EMPR", funcoes_.Emp_ID());
        v.Set("MODELO", modelo);
        v.Set("SERIE", serie);
        v.Set("NUMERO", *numero);
        v.Execute();
        // MAX over no matching rows still returns one row, holding null, so the missing integer is
        // the normal way out of the loop.
        if (!v.Fetch() || !v.GetInt(0)) break;
        const int64_t fim = *v.GetInt(0);
        // The counter stands at the number just drawn, or beyond it when
        // another workstation drew meanwhile: either way this lands past `fim`.
        if (*numero <= fim) numero = sorteia(fim - *numero + 1);
      }
    }
    // The number is written under the same lock that was taken before the draw, so two stations
    // cannot both find -1 and number the note twice.
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = :NUMERO WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
              {{"NUMERO", *numero}, {"ID", id}, {"EMPR", empresa}});
    t.Commit();
  } catch (const platform::db::DbError& e) {
    // An update conflict means another station holds or has changed the row, which is an expected
    // outcome here. Other database errors go on to the caller.
    if (e.Kind() != platform::db::ErrorKind::kUpdateConflict) throw;
    return std::nullopt;
  }
  const bool emEdicao = editando_;
  if (editando_) {
    cdsNotaFiscal.Post(notaAtual_);
    editando_ = false;
  }
  // The number was written by direct SQL, so the row in memory still holds the old one. Without
  // this reload, MudouDesdeALeitura would take the new number for another program's change and the
  // next save would be refused.
  RecarregaNotaAtual();
  // Puts the row back in edit if it was so on entry, so that callers can go on adding log entries,
  // which need an open edit.
  if (emEdicao) StatusNota("Editar");
  return numero;
}

void TdmNfe::AdicionaLog(std::string_view mensagem) {
  // The mailbox reply collects only what reaches the note's log: the entry
  // is built and put in the row first, the reply follows.
  if (!editando_) throw std::logic_error("A nota não está em edição.");
  const std::string cabecalho =
      "[" + platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", TFuncoes::DataServidor(*funcoes_.Conexao(), true)) +
      "] - Usuario: " + NomeUsuario();
  // The earlier log goes after the new entry, so the newest entry is on top. The entry only
  // changes the row in memory and reaches the database with the next save.
  const std::string anterior = platform::db::FormatValue(cdsNotaFiscal.Get(notaAtual_, "NTFI_VALIDACAO"));
  cdsNotaFiscal.Set(notaAtual_, "NTFI_VALIDACAO",
                    cabecalho + kCrLf + std::string(mensagem) + kCrLf + std::string(108, '_') + kCrLf + anterior +
                        kCrLf);
  // The reply grows only when the program was started with parameters. The message about the
  // printed DANFE goes to the note's log but is kept out of the reply.
  if (!funcoes_.WindowsParams().empty() && mensagem != "Danfe impresso") {
    funcoes_.SetWindowsReturn(funcoes_.WindowsReturn() + " " + std::string(mensagem));
  }
}

// ---- XML containers ------------------------------------------------------------

void TdmNfe::LimpaArquivo(const std::filesystem::path& arquivo) {
  // The outcome is ignored, so a file that cannot be removed goes unreported. That lets the
  // destructor of Limpeza call this without having to handle a result.
  if (!arquivo.empty()) (void)platform::RemoverArquivoSemLinks(arquivo);
}

void TdmNfe::CancelaEdicao() {
  editando_ = false;
  cdsNotaFiscal.CancelUpdates();
}

void TdmNfe::ExportXML(const std::string& pasta) { (void)UnLoadXML({}, false, pasta); }

// Writes the container beside the source with the extension replaced, so nota.xml gives nota.zip,
// and keeps the source. Does nothing when the path is not a regular file, such as a missing file
// or a folder.
void TdmNfe::ComprimirXML_(const std::filesystem::path& arquivo) {
  if (!std::filesystem::is_regular_file(arquivo)) return;
  std::filesystem::path container = arquivo;
  container.replace_extension(".zip");
  shared::Comprimir(container, {arquivo});
}

// Turns denied access and any standard exception into false, so callers test only the result. The
// inner call names the namespace in full because the plain name would find this method again.
bool TdmNfe::LocalZipFile(const std::string& origem, const std::string& destino) {
  try {
    if (!TFuncoes::HaveAccessToCreate(origem, true, 100) || !TFuncoes::HaveAccessToCreate(destino, true, 100)) {
      return false;
    }
    ::packages::nfe::LocalZipFile(origem, destino);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> TdmNfe::EmpacotaDaPastaTemp(const std::string& nome) const {
  // The name is checked before any path is built from it, and before Limpeza takes charge of that
  // path. A name with folders in it could otherwise lead to reading and deleting a file outside
  // the temporary folder.
  if (!platform::IsPlainFileName(nome)) throw shared::XmlZipError("Nome de arquivo inválido: " + nome);
  const std::filesystem::path arquivoXml = pastaTemp_ / nome;
  const std::filesystem::path container = arquivoXml.string() + ".Zip";
  // Both files are removed on each way out, including exceptions, so the XML is used up by this
  // call. The returned bytes are read before the destructor runs, so removing the container does
  // not affect them.
  Limpeza limpeza({container, arquivoXml});
  if (!std::filesystem::exists(arquivoXml)) return std::nullopt;
  shared::Comprimir(container, {arquivoXml});
  return shared::ReadFileBytes(container);
}

// Stores the zipped temporary file in the current row, in the column for the note or for its
// cancellation. When the file does not exist the column keeps its earlier content, so a missing
// file does not erase a stored document.
void TdmNfe::LoadXML(std::string_view arquivo, bool cancelamento) {
  std::string nome = platform::TrimSpaceCopy(arquivo);
  if (cancelamento) nome = NomeCancelamento(nome);
  if (auto bytes = EmpacotaDaPastaTemp(nome)) {
    cdsNotaFiscal.Set(notaAtual_, cancelamento ? "NTFI_XML_CANCELAMENTO" : "NTFI_XML",
                      platform::db::Binary{std::move(*bytes)});
  }
}

std::string TdmNfe::UnLoadXML(std::string_view, bool cancelamento, const std::string& pasta) {
  // Without a folder the document goes to the module's temporary folder, which disappears with the
  // module. A caller that needs the file for longer must pass a folder of its own.
  const std::filesystem::path destino = pasta.empty() ? pastaTemp_ : std::filesystem::path(pasta);
  // The file name comes from the row; the name passed as first argument is ignored. The
  // cancellation name is derived from it, so both documents of a note depend on NTFI_ARQUIVO_XML
  // being filled.
  std::string nome = platform::TrimSpaceCopy(platform::db::FormatValue(cdsNotaFiscal.Get(notaAtual_, "NTFI_ARQUIVO_XML")));
  if (cancelamento) nome = NomeCancelamento(nome);
  if (!platform::IsPlainFileName(nome)) throw shared::XmlZipError("Nome de arquivo inválido: " + nome);
  // Only the entry the row names leaves the container, under the row's name:
  // another entry stored beside it is never printed, mailed or stored back.
  const auto entradas = shared::DescomprimirBytes(
      platform::db::FormatValue(cdsNotaFiscal.Get(notaAtual_, cancelamento ? "NTFI_XML_CANCELAMENTO" : "NTFI_XML")));
  const std::filesystem::path arquivo = destino / nome;
  shared::WriteFileReplacing(arquivo, entradas[shared::EntradaDaNota(entradas, nome)].data);
  return arquivo.string();
}

// The path is only a work file: it is written, zipped, and removed together with its container
// when the method ends. What remains is the zipped copy in the given row, which still has to be
// saved by the caller.
void TdmNfe::SalvaXmlCartadeCorrecao(const std::string& xml, const std::filesystem::path& caminho, size_t linha) {
  const std::filesystem::path container = caminho.string() + ".Zip";
  Limpeza limpeza({container, caminho});
  shared::WriteFileReplacing(caminho, xml);
  shared::Comprimir(container, {caminho});
  cdsCartaCorrecao.Set(linha, "NTFC_XML", platform::db::Binary{shared::ReadFileBytes(container)});
}

void TdmNfe::LoadXMLContingencia(std::string_view arquivo, size_t linha) {
  // As in LoadXML, a missing file leaves the column alone, and a file that was found is removed
  // from the temporary folder once packed.
  if (auto bytes = EmpacotaDaPastaTemp(platform::TrimSpaceCopy(arquivo))) {
    cdsContingencia.Set(linha, "NTFC_XML", platform::db::Binary{std::move(*bytes)});
  }
}

void TdmNfe::AbreContingencias() {
  Abre(cdsContingencia,
       "SELECT NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, NTFC_FORMA_EMISSAO, NTFC_DESCRICAO, NTFC_XML,\n"
       "  NTFC_DTA_CADASTRO, NTFC_USER_ID FROM NOTAS_FISCAIS_CONTINGENCIA\n"
       "WHERE NTFC_NTFI_ID = :NTFI_ID AND NTFC_NTFI_EMPR_ID = :NTFI_EMPR_ID ORDER BY NTFC_ID",
       {{"NTFI_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID")},
        {"NTFI_EMPR_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID")}});
}

// Loads the correction letters of the note at notaAtual_, so it has to run after that index
// changes, or the letters of the previous note would stay loaded. Contingency records are not
// loaded here; AbreContingencias reads them when needed.
void TdmNfe::cdsNotaFiscalAfterScroll() {
  Abre(cdsCartaCorrecao,
       "SELECT NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, NTFC_NUMERO_CARTA, NTFC_DESCRICAO, NTFC_XML,\n"
       "  NTFC_DTA_CADASTRO, NTFC_USER_ID FROM NOTAS_FISCAIS_CORRECOES\n"
       "WHERE NTFC_NTFI_ID = :NTFI_ID AND NTFC_NTFI_EMPR_ID = :NTFI_EMPR_ID ORDER BY NTFC_NUMERO_CARTA, NTFC_ID",
       {{"NTFI_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_ID")},
        {"NTFI_EMPR_ID", cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID")}});
}

// ---- Lookups and checks ------------------------------------------------------------

int32_t TdmNfe::GetIdNota(int32_t numero, int32_t serie, int32_t tipoNfe) {
  // Stays 0 when no note matches, so callers use 0 as not found.
  int32_t id = 0;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t, tipoNfe == 0
                       ? "SELECT NTFI_ID FROM NOTAS_FISCAIS WHERE NTFI_SERIE_NOTA = :SERIE AND NTFI_NUMERO_NOTA = :NUMERO"
                         " AND NTFI_EMPR_ID = :EMPR AND (NTFI_TIPO_NFE = 0 OR NTFI_TIPO_NFE IS NULL)"
                       : "SELECT NTFI_ID FROM NOTAS_FISCAIS WHERE NTFI_SERIE_NOTA = :SERIE AND NTFI_NUMERO_NOTA = :NUMERO"
                         " AND NTFI_EMPR_ID = :EMPR AND NTFI_TIPO_NFE = :TIPO");
    s.Set("SERIE", serie);
    s.Set("NUMERO", numero);
    s.Set("EMPR", funcoes_.Emp_ID());
    // TIPO appears only in the second statement. Type 0 uses the first one because an equality
    // test in SQL does not match null, and a note without a type has to be found as an NF-e.
    if (tipoNfe != 0) s.Set("TIPO", tipoNfe);
    s.Execute();
    if (s.Fetch()) id = static_cast<int32_t>(s.GetInt(0).value_or(0));
  });
  return id;
}

void TdmNfe::ExcluirNotaFiscal(int32_t id) {
  funcoes_.EmTransacao([&](Transaction& t) {
    // Installments and items are deleted before the note they point to, so no child row refers to
    // a missing note along the way. The three statements share one transaction.
    for (const char* sql : {"DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = :ID AND NFAC_NTFI_EMPR_ID = :EMPR",
                            "DELETE FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = :ID AND NTIT_NTFI_EMPR_ID = :EMPR",
                            "DELETE FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR"}) {
      Statement s(t, sql);
      s.Set("ID", id);
      s.Set("EMPR", funcoes_.Emp_ID());
      s.Execute();
    }
  });
}

// Builds a bracketed number list: 5 and 8 give "(5,6,7,8)", equal ends give "(5)", and a reversed
// range such as 8 and 5 gives just "(8)". The text grows with the range, so a wide one makes a
// long string.
std::string TdmNfe::RetornaSequencia(int64_t primeiro, int64_t ultimo) {
  if (ultimo < primeiro) return "(" + std::to_string(primeiro) + ")";
  std::string texto = "(";
  for (int64_t n = primeiro; n <= ultimo; ++n) {
    if (n != primeiro) texto += ",";
    texto += std::to_string(n);
  }
  return texto + ")";
}

// Returns true when no authorised or cancelled note (states 3 and 4) has a number in the range
// under either series. A series that is not a whole number throws before the database is asked.
bool TdmNfe::ValidaIntervaloNotas(std::string_view serie, std::string_view serie2, int64_t primeiro, int64_t ultimo,
                                  std::optional<int> modelo) {
  // A reversed range checks its first number alone, as the listed form did.
  if (ultimo < primeiro) ultimo = primeiro;
  const auto serieNumero = [](std::string_view texto) {
    const std::string t = platform::TrimSpaceCopy(texto);
    size_t usado = 0;
    const long long n = std::stoll(t, &usado);
    // stoll stops at the first character that is not a digit, so "12a" would pass as 12. Comparing
    // the characters used, 2, with the length, 3, rejects it. A blank text already fails inside
    // stoll.
    if (usado != t.size()) throw std::invalid_argument("'" + t + "' is not a valid integer value");
    return n;
  };
  const long long s1 = serieNumero(serie);
  const long long s2 = serieNumero(serie2);
  int64_t quantos = 0;
  funcoes_.EmTransacao([&](Transaction& t) {
    // Notes without a type are NF-e, as GetIdNota reads them.
    const char* doModelo = !modelo          ? ""
                           : *modelo == 65 ? " AND NTFI_TIPO_NFE = 1 AND NTFI_EMPR_ID = :EMPR"
                                           : " AND (NTFI_TIPO_NFE = 0 OR NTFI_TIPO_NFE IS NULL) AND NTFI_EMPR_ID = :EMPR";
    Statement s(t, std::string("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_NUMERO_NOTA BETWEEN :PRIMEIRO AND :ULTIMO"
                               " AND NTFI_SITUACAO_NFE IN (3, 4) AND (NTFI_SERIE_NOTA = :SERIE OR NTFI_SERIE_NOTA = :SERIE2)") +
                       doModelo);
    s.Set("PRIMEIRO", primeiro);
    s.Set("ULTIMO", ultimo);
    s.Set("SERIE", s1);
    s.Set("SERIE2", s2);
    // EMPR is part of the statement only when a model is given. Without a model the count is
    // limited neither by type nor by company.
    if (modelo) s.Set("EMPR", funcoes_.Emp_ID());
    s.Execute();
    if (s.Fetch()) quantos = s.GetInt(0).value_or(0);
  });
  return quantos == 0;
}

// Returns true when no voided range touches the requested one. With 100 to 150 voided, asking for
// 140 to 160 fails, since 100 <= 160 and 150 >= 140; asking for 151 to 160 passes, since 150 is
// below 151. A reversed request returns true without a query.
bool TdmNfe::ValidaIntervaloInutilizados(int32_t serie, int64_t primeiro, int64_t ultimo, std::optional<int> modelo) {
  if (ultimo < primeiro) return true;
  int64_t quantos = 0;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t, std::string("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_SERIE = :SERIE AND INUT_EMPR_ID = :EMPR"
                               " AND INUT_NUMERO_INICIAL <= :ULTIMO AND INUT_NUMERO_FINAL >= :PRIMEIRO"
                               " AND INUT_NUMERO_INICIAL <= INUT_NUMERO_FINAL") +
                       (modelo ? " AND (INUT_MODELO = :MODELO OR INUT_MODELO IS NULL)" : ""));
    // With a model, voided ranges stored without one count as well, so a range of unknown model
    // blocks both NF-e and NFC-e numbers.
    if (modelo) s.Set("MODELO", *modelo);
    s.Set("SERIE", serie);
    s.Set("EMPR", funcoes_.Emp_ID());
    s.Set("PRIMEIRO", primeiro);
    s.Set("ULTIMO", ultimo);
    s.Execute();
    if (s.Fetch()) quantos = s.GetInt(0).value_or(0);
  });
  return quantos == 0;
}

std::string TdmNfe::RetornaEmailCliente(std::string_view documento) {
  // The note's document may come with blanks, a line break or its
  // punctuation: only its digits are punctuated as the customer register stores them.
  std::string digitos;
  for (const char c : documento) {
    if (c >= '0' && c <= '9') digitos.push_back(c);
  }
  // A note without a document names no customer (a register row with an
  // empty document is nobody's address).
  if (digitos.empty()) return {};
  // Fourteen digits take the company mask and any other length the personal one. An incomplete
  // number is therefore masked as far as its digits go and normally finds no customer.
  const std::string formatado =
      digitos.size() == 14 ? Mascara(digitos, "##.###.###/####-##") : Mascara(digitos, "###.###.###-##");
  std::string email;
  funcoes_.EmTransacao([&](Transaction& t) {
    // The register may hold the punctuated form or the bare digits (the
    // service orders' customer form and the Omie client pull store digits).
    Statement s(t, "SELECT FIRST 1 CLIE_EMAIL FROM CLIENTES WHERE CLIE_CNPJ = :DOC OR CLIE_CNPJ = :DIGITOS");
    s.Set("DOC", formatado);
    s.Set("DIGITOS", digitos);
    s.Execute();
    if (s.Fetch()) email = s.GetText(0).value_or("");
  });
  return email;
}

// Accepts a date on or after the latest authorised note of either series, and any date when there
// is no such note. The casts drop the time of day, so 45000.1 is accepted after 45000.9, because
// both fall on day 45000.
bool TdmNfe::ValidaDataEmissao(int32_t serie, int32_t serie2, platform::TDateTime data) {
  std::optional<platform::TDateTime> ultima;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t,
                "SELECT MAX(NTFI_DTA_EMISSAO) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = :EMPR AND NTFI_SITUACAO_NFE = 3"
                " AND (NTFI_SERIE_NOTA = :SERIE OR NTFI_SERIE_NOTA = :SERIE2)");
    s.Set("EMPR", funcoes_.Emp_ID());
    s.Set("SERIE", serie);
    s.Set("SERIE2", serie2);
    s.Execute();
    if (s.Fetch() && !s.Get(0).IsNull()) ultima = s.Get(0).AsTimestamp().value;
  });
  // Compared by calendar day.
  return !ultima || static_cast<int64_t>(*ultima) <= static_cast<int64_t>(data);
}

void TdmNfe::AtualizaNotas(platform::TDateTime primeiroDia, platform::TDateTime ultimoDia) {
  // A date is a day count with the time as its fraction, so the cast gives midnight. The upper
  // bound adds 86399 of the day's 86400 seconds: a last day passed as 45010.4 becomes 45010 at
  // 23:59:59, and notes issued during that day are included.
  const auto dia = [](platform::TDateTime d) { return static_cast<platform::TDateTime>(static_cast<int64_t>(d)); };
  Abre(cdsNotaFiscal,
       std::string(ColunasNota()) +
           "WHERE N.NTFI_EMPR_ID = :EMPR AND N.NTFI_DTA_EMISSAO >= :INICIO AND N.NTFI_DTA_EMISSAO <= :FIM\n"
           "  AND N.NTFI_SITUACAO_NFE IN (3, 4)\nORDER BY N.NTFI_ID",
       {{"EMPR", funcoes_.Emp_ID()},
        {"INICIO", platform::db::Timestamp{dia(primeiroDia)}},
        {"FIM", platform::db::Timestamp{dia(ultimoDia) + 86399.0 / 86400.0}}});
  notaAtual_ = 0;
  editando_ = false;
}

// Selects by note number instead of date and also takes state 6, contingency. The series is not
// part of the filter, so equal numbers from different series come together. Like the date form, it
// replaces the list and drops the editing flag.
void TdmNfe::AtualizaNotas(int32_t primeiro, int32_t ultimo) {
  Abre(cdsNotaFiscal,
       std::string(ColunasNota()) +
           "WHERE N.NTFI_EMPR_ID = :EMPR AND N.NTFI_NUMERO_NOTA >= :PRIMEIRO AND N.NTFI_NUMERO_NOTA <= :ULTIMO\n"
           "  AND N.NTFI_SITUACAO_NFE IN (3, 4, 6)\nORDER BY N.NTFI_ID",
       {{"EMPR", funcoes_.Emp_ID()}, {"PRIMEIRO", primeiro}, {"ULTIMO", ultimo}});
  notaAtual_ = 0;
  editando_ = false;
}

// Reads, increments and stores the company's letter counter in one transaction: a stored 4 returns
// 5 and leaves 5 behind, and a null counts as 0 and gives 1. The number is used up at once, even
// if the letter is not sent afterwards.
int32_t TdmNfe::BuscaProximoNumeroCartaDeCorrecao() {
  int32_t numero = 0;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement le(t, "SELECT CNFE_SEQUENCIA_CARTA_DE_CORRECA FROM CONF_NFE WHERE CNFE_EMPR_ID = :EMPR");
    le.Set("EMPR", funcoes_.Emp_ID());
    le.Execute();
    if (le.Fetch()) numero = static_cast<int32_t>(le.GetInt(0).value_or(0));
    ++numero;
    Statement grava(t, "UPDATE CONF_NFE SET CNFE_SEQUENCIA_CARTA_DE_CORRECA = :NUMERO WHERE CNFE_EMPR_ID = :EMPR");
    grava.Set("NUMERO", numero);
    grava.Set("EMPR", funcoes_.Emp_ID());
    grava.Execute();
  });
  return numero;
}

// Besides returning the order number, it leaves cdsOS open with the customer's and operation's
// data for that order. An unknown order and an order without a number both give an empty text. The
// left joins keep the order even when its customer or operation is missing.
std::string TdmNfe::GetNumeroOs(int32_t ordem, int32_t empresa) {
  Abre(cdsOS,
       "SELECT OS.OSSP_ID, OS.OSSP_EMPR_ID, COALESCE(CL.CLIE_TP_IE, 9) CLIE_TP_IE, OP.OPFT_DESTINO, CL.CLIE_TIPO_PESSOA,\n"
       "  OS.OSSP_NUMERO\n"
       "FROM OS_SIMPLIFICADA OS\n"
       "LEFT JOIN CLIENTES CL ON (CL.CLIE_ID = OS.OSSP_CLIE_ID AND CL.CLIE_EMPR_ID = OS.OSSP_CLIE_EMPR_ID)\n"
       "LEFT JOIN OPERACAO_FAT OP ON (OP.OPFT_ID = OS.OSSP_OPFT_ID AND OP.OPFT_EMPR_ID = OS.OSSP_OPFT_EMPR_ID)\n"
       "WHERE OS.OSSP_ID = :PDFT_ID AND OS.OSSP_EMPR_ID = :PDFT_EMPR_ID",
       {{"PDFT_ID", ordem}, {"PDFT_EMPR_ID", empresa}});
  if (cdsOS.RowCount() == 0) return {};
  const platform::db::Value& numero = cdsOS.Get(0, "OSSP_NUMERO");
  return numero.IsNull() ? std::string() : platform::db::FormatValue(numero);
}

std::string TdmNfe::GetModuleName() {
  Dl_info info{};
  // dladdr finds the binary that contains the given address, so passing this method's own address
  // names the library or program this code was built into. The path it gives may be relative,
  // hence the absolute step below.
  if (dladdr(reinterpret_cast<const void*>(&TdmNfe::GetModuleName), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code erro;
  const std::filesystem::path caminho = std::filesystem::absolute(info.dli_fname, erro);
  return erro ? std::string(info.dli_fname) : caminho.string();
}

int64_t TdmNfe::GetLastNSU() {
  // The value -1 means not read yet. After the first call the cached number is returned, so a
  // change made by another station is not noticed by this module.
  if (lastNsu_ == -1) {
    try {
      lastNsu_ = funcoes_.GetGenerator("LAST_NSU", true);
    } catch (const platform::db::DbError&) {
      // A database that never queried the distribution service has no
      // generator yet: it starts at 0 (a lost connection fails here again).
      funcoes_.SetGenerator("LAST_NSU", 0);
      lastNsu_ = 0;
    }
  }
  return lastNsu_;
}

int64_t TdmNfe::GetGenerator(std::string_view nome) {
  // Counters are kept per company: a name X for company 3 becomes GEN_X_3. SetGenerator builds the
  // same text, and the two must stay alike or they would work on different counters.
  const std::string gerador = "GEN_" + std::string(nome) + "_" + std::to_string(funcoes_.Emp_ID());
  if (!funcoes_.GeneratorExiste(nome)) {
    try {
      funcoes_.SetGenerator(gerador, 0);
    } catch (const platform::db::DbError&) {
      // Another workstation may have created it meanwhile; the read below
      // reports a generator that is really missing.
    }
  }
  return funcoes_.GetGenerator(gerador);
}

// Only database errors become false; other exceptions reach the caller.
bool TdmNfe::SetGenerator(std::string_view nome, int64_t valor) {
  try {
    funcoes_.SetGenerator("GEN_" + std::string(nome) + "_" + std::to_string(funcoes_.Emp_ID()), valor);
    return true;
  } catch (const platform::db::DbError&) {
    return false;
  }
}

bool TdmNfe::Commit() { return funcoes_.Commit(); }

bool TdmNfe::Rollback() { return funcoes_.Rollback(); }

void TdmNfe::AbrePesq_Nota() {
  Abre(cdsPesq_Nota,
       "SELECT N.NTFI_ID, N.NTFI_EMPR_ID, N.NTFI_DEST_NOME, N.NTFI_SERIE_NOTA, N.NTFI_NUMERO_NOTA, "
       "N.NTFI_DTA_CADASTRO,\n"
       "  CAST(CASE N.NTFI_SITUACAO_NFE WHEN 0 THEN 'Aguardando' WHEN 1 THEN 'Validada' WHEN 2 THEN 'Assinada'\n"
       "    WHEN 3 THEN 'Transmitida' WHEN 4 THEN 'Cancelada' WHEN 5 THEN 'Rejeitada' ELSE '' END AS VARCHAR(12))\n"
       "    SITUACAO_NOTA\n"
       "FROM NOTAS_FISCAIS N WHERE N.NTFI_EMPR_ID = :EMPR_ID\n"
       "ORDER BY N.NTFI_NUMERO_NOTA, N.NTFI_SERIE_NOTA DESC",
       {{"EMPR_ID", funcoes_.Emp_ID()}});
}

void TdmNfe::SetLastNSU(int64_t nsu) {
  if (nsu == lastNsu_) return;
  // The database is written before the cached value. If the write throws, lastNsu_ keeps the old
  // number, and a repeated call is not skipped by the comparison above.
  funcoes_.SetGenerator("LAST_NSU", nsu);
  lastNsu_ = nsu;
}

std::string TdmNfe::NomeUsuario() {
  std::string nome;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t, "SELECT USER_NOME_COMPLETO FROM USUARIO WHERE USER_ID = :USUARIO");
    s.Set("USUARIO", funcoes_.Usr_ID());
    s.Execute();
    if (s.Fetch()) nome = s.GetText(0).value_or("");
  });
  return nome;
}

// ---- Tax routines ---------------------------------------------------------------------

::nfe::Currency TdmNfe::Truncar(::nfe::Currency valor, int decimais) {
  return ::nfe::mapeamento::Truncar(valor, decimais);
}

std::string TdmNfe::RetornaAliqTributos(const std::string& ncm) {
  // The rate table is loaded on first use and kept for the life of the module, so lookups for many
  // items cost one query. Rates changed in the table later are not seen by this object.
  if (!ncm_) {
    ncm_.emplace();
    funcoes_.EmTransacao([&](Transaction& t) {
      Statement s(t, "SELECT GENE_PAR1, GENE_PAR3 FROM GENERICA WHERE GENE_TGEN_ID = 534");
      s.Execute();
      while (s.Fetch()) ncm_->emplace_back(s.GetText(0).value_or(""), s.GetText(1).value_or(""));
    });
  }
  // Only the code asked for is trimmed; the stored codes are compared as they are. An empty result
  // covers both a code that is not listed and one listed without a rate, a difference that
  // AliquotaNcm has to work out for itself.
  const std::string procurado = platform::TrimSpaceCopy(ncm);
  for (const auto& [codigo, aliquota] : *ncm_) {
    if (codigo == procurado) return aliquota;
  }
  return {};
}

::nfe::Currency TdmNfe::CalculaTransparenciaDosImpostos(const std::string& ncm, ::nfe::Currency valor) {
  const std::string aliquota = RetornaAliqTributos(ncm);
  if (aliquota.empty()) return {};
  // The rate is stored as text, so it is parsed with the module's decimal separator before it is
  // applied to the value. A code without a rate has already returned a zero amount above.
  return ::nfe::mapeamento::CalculaTransparencia(::nfe::mapeamento::LerAliquota(aliquota, separadorDecimal_), valor);
}

// Collects the interstate rate, the destination state's internal rate and the FCP text in one
// query, then the sharing between the states for the current year. The first argument is not used.
// Output values whose row is missing keep what the caller put in, so callers initialise them
// first.
bool TdmNfe::GetIcmsUf(bool, const std::string& origem, const std::string& destino, double& aliqInter,
                       double& aliqInterna, std::string& fcp, double& partOrigem, double& partDestino) {
  bool achou = false;
  funcoes_.EmTransacao([&](Transaction& t) {
    // The FCP part only tells that the state row exists: its rate stays text
    // (a "2,00" cannot become a number in SQL).
    Statement s(t,
                "SELECT 'ICMS_INTERESTADUAL' TIPO, I.ICMS_VALOR_ALIQUOTA ALIQUOTA, CAST(NULL AS VARCHAR(60)) TEXTO\n"
                "FROM ICMS I\n"
                "JOIN GENERICA O ON O.GENE_EMPR_ID = I.ICMS_GENE_EMPR_ID_UF_ORI AND O.GENE_TGEN_ID = "
                "I.ICMS_GENE_TGEN_ID_UF_ORI AND O.GENE_ID = I.ICMS_GENE_ID_UF_ORI\n"
                "JOIN GENERICA D ON D.GENE_EMPR_ID = I.ICMS_GENE_EMPR_ID_UF_DES AND D.GENE_TGEN_ID = "
                "I.ICMS_GENE_TGEN_ID_UF_DES AND D.GENE_ID = I.ICMS_GENE_ID_UF_DES\n"
                "WHERE O.GENE_PAR1 = :ORIGEM AND D.GENE_PAR1 = :DESTINO\n"
                "UNION ALL\n"
                "SELECT 'ICMS_INTERNO', I.ICMS_VALOR_ALIQUOTA, CAST(NULL AS VARCHAR(60))\n"
                "FROM ICMS I\n"
                "JOIN GENERICA O ON O.GENE_EMPR_ID = I.ICMS_GENE_EMPR_ID_UF_ORI AND O.GENE_TGEN_ID = "
                "I.ICMS_GENE_TGEN_ID_UF_ORI AND O.GENE_ID = I.ICMS_GENE_ID_UF_ORI\n"
                "JOIN GENERICA D ON D.GENE_EMPR_ID = I.ICMS_GENE_EMPR_ID_UF_DES AND D.GENE_TGEN_ID = "
                "I.ICMS_GENE_TGEN_ID_UF_DES AND D.GENE_ID = I.ICMS_GENE_ID_UF_DES\n"
                "WHERE O.GENE_PAR1 = :DESTINO2 AND D.GENE_PAR1 = :DESTINO3\n"
                "UNION\n"
                "SELECT 'FCP', CAST(NULL AS DOUBLE PRECISION), FCP.GENE_PAR2 FROM GENERICA FCP\n"
                "WHERE FCP.GENE_TGEN_ID = 502 AND FCP.GENE_EMPR_ID = 0 AND FCP.GENE_PAR1 = :DESTINO4");
    s.Set("ORIGEM", origem);
    // The internal rate is the one from the destination state to itself, which is why the same
    // state is bound to both ends of the second part and once more to the FCP part.
    s.Set("DESTINO", destino);
    s.Set("DESTINO2", destino);
    s.Set("DESTINO3", destino);
    s.Set("DESTINO4", destino);
    s.Execute();
    while (s.Fetch()) {
      // Any of the three parts is enough for success, so a state with only an FCP row still
      // returns true and leaves both ICMS rates as they were.
      achou = true;
      // A union gives the label column one width, so a short label such as FCP may arrive padded
      // with blanks and would fail the comparisons below if not trimmed.
      const std::string tipo = platform::TrimSpaceCopy(s.GetText(0).value_or(""));
      const Value aliquota = s.Get(1);
      const double valor = aliquota.IsNull() ? 0
                           : aliquota.GetKind() == Value::Kind::kDouble ? aliquota.AsDouble()
                                                                        : ::nfe::mapeamento::Valor({{"A", aliquota}}, "A").ToDouble();
      if (tipo == "ICMS_INTERESTADUAL") aliqInter = valor;
      if (tipo == "ICMS_INTERNO") aliqInterna = valor;
      if (tipo == "FCP") fcp = s.GetText(2).value_or("");
    }
  });
  if (!achou) return false;
  // The year is taken from the server's date, since the sharing depends on it and a station's
  // clock may be wrong.
  const int ano = platform::DecodeDateTime(TFuncoes::DataServidor(*funcoes_.Conexao(), false)).year;
  ::nfe::mapeamento::PartilhaIcms(ano, partOrigem, partDestino);
  return true;
}

// Tells whether a bar code is marked as internal. Products with a grid are answered from the
// grid's own bar code table and skipped in the first part of the union. A null mark counts as '0',
// and an unknown code gives false.
bool TdmNfe::CodigoBarrasInterno(const std::string& codigo) {
  bool interno = false;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t,
                "SELECT FIRST 1 INTERNO FROM (\n"
                "  SELECT COALESCE(B.PRBA_COD_BARRA_INTERNO, '0') INTERNO\n"
                "  FROM PRODUTO_BAR B\n"
                "  WHERE B.PRBA_COD_BARRA = :CODIGO\n"
                "    AND NOT EXISTS (SELECT 1 FROM PRODUTO_GRADE G WHERE G.PROG_PROD_ID = B.PRBA_PROD_ID\n"
                "                    AND G.PROG_PROD_EMPR_ID = B.PRBA_PROD_EMPR_ID)\n"
                "  UNION ALL\n"
                "  SELECT COALESCE(C.PRCB_COD_BARRA_INTERNO, '0')\n"
                "  FROM PRODUTO_CODBARRA_GRADE C\n"
                "  WHERE C.PRCB_COD_BARRA = :CODIGO2)");
    s.Set("CODIGO", codigo);
    s.Set("CODIGO2", codigo);
    s.Execute();
    if (s.Fetch()) interno = platform::TrimSpaceCopy(s.GetText(0).value_or("")) == "1";
  });
  return interno;
}

::nfe::Currency TdmNfe::GetReducaoBaseCalculo(int64_t produto, int64_t empresa) {
  ::nfe::Currency reducao;
  funcoes_.EmTransacao([&](Transaction& t) {
    Statement s(t, "SELECT PROD_DESC_BASEICMS FROM PRODUTOS WHERE PROD_ID = :PRODUTO AND PROD_EMPR_ID = :EMPR");
    s.Set("PRODUTO", produto);
    s.Set("EMPR", empresa);
    s.Execute();
    // Valor reads a field out of a record, so the single column is wrapped in a one-field record.
    // A product that does not exist leaves the default amount.
    if (s.Fetch()) reducao = ::nfe::mapeamento::Valor({{"R", s.Get(0)}}, "R");
  });
  return reducao;
}

// ---- Document mapping ----------------------------------------------------------------------

class TdmNfe::Consultas : public ::nfe::mapeamento::ConsultasMapeamento {
 public:
  // Answers the mapping's questions through the module's own queries, so the mapping needs no
  // database access itself. It keeps only a reference, so it is created on the stack for a single
  // mapping and must not outlive the module.
  explicit Consultas(TdmNfe& dm) : dm_(dm) {}
  bool IcmsUf(const std::string& origem, const std::string& destino) override {
    // The mapping asks here only whether the pair of states is registered, so the rates go into
    // throwaway variables.
    double a = 0, b = 0, d = 0, e = 0;
    std::string fcp;
    return dm_.GetIcmsUf(false, origem, destino, a, b, fcp, d, e);
  }
  bool CodigoBarrasInterno(const std::string& codigo) override { return dm_.CodigoBarrasInterno(codigo); }
  ::nfe::Currency ReducaoBaseCalculo(int64_t produto, int64_t empresa) override {
    return dm_.GetReducaoBaseCalculo(produto, empresa);
  }
  std::optional<std::string> AliquotaNcm(const std::string& ncm) override {
    // Called for its side effect of loading ncm_. The search below then separates a code that is
    // not listed, which gives nullopt, from one listed with an empty rate, which the plain text
    // result cannot do.
    dm_.RetornaAliqTributos(ncm);
    for (const auto& [codigo, aliquota] : *dm_.ncm_) {
      if (codigo == ncm) return aliquota;
    }
    return std::nullopt;
  }
  platform::TDateTime DataServidor(bool comHora) override {
    return TFuncoes::DataServidor(*dm_.funcoes_.Conexao(), comHora);
  }

 private:
  TdmNfe& dm_;
};

::nfe::mapeamento::DadosNota TdmNfe::LeDadosNota() {
  // Gathers all that the mapping needs about the current note. The recipient, installment and item
  // sets are reopened on each call, so the mapping sees what the database holds, while the note
  // itself comes from the row in memory with its unsaved edits.
  const Value id = cdsNotaFiscal.Get(notaAtual_, "NTFI_ID");
  const Value empresa = cdsNotaFiscal.Get(notaAtual_, "NTFI_EMPR_ID");
  Abre(cdsNotaManual,
       "SELECT NOTAS.NTFI_ID, NOTAS.NTFI_EMPR_ID, COALESCE(NOTAS.NTFI_DEST_TP_IE, 9) CLIE_TP_IE,\n"
       "  NOTAS.NTFI_DEST_OPERACAO OPFT_DESTINO,\n"
       "  CASE CHAR_LENGTH(NOTAS.NTFI_DEST_CNPJ) WHEN 20 THEN 'F' WHEN 14 THEN 'J' ELSE NULL END CLIE_TIPO_PESSOA\n"
       "FROM NOTAS_FISCAIS NOTAS WHERE NOTAS.NTFI_EMPR_ID = :NTFI_EMPR_ID AND NOTAS.NTFI_ID = :NTFI_ID",
       {{"NTFI_ID", id}, {"NTFI_EMPR_ID", empresa}});
  Abre(cdsNotaManual_Pgto,
       "SELECT NFAC_ID, NFAC_NTFI_ID, NFAC_NTFI_EMPR_ID, NFAC_NUMERO, NFAC_DTA_VCTO, NFAC_VALOR, NFAC_USER_ID,\n"
       "  NFAC_DTA_CADASTRO FROM NOTAS_FISCAIS_ACERTOS\n"
       "WHERE NFAC_NTFI_ID = :NFAC_NTFI_ID AND NFAC_NTFI_EMPR_ID = :NFAC_NTFI_EMPR_ID ORDER BY NFAC_ID",
       {{"NFAC_NTFI_ID", id}, {"NFAC_NTFI_EMPR_ID", empresa}});
  Abre(cdsNotaItens,
       "SELECT * FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = :NTFI_ID AND NTIT_NTFI_EMPR_ID = :NTFI_EMPR_ID\n"
       "ORDER BY NTIT_ID",
       {{"NTFI_ID", id}, {"NTFI_EMPR_ID", empresa}});
  ::nfe::mapeamento::DadosNota dados;
  for (size_t f = 0; f < cdsNotaFiscal.FieldCount(); ++f) {
    dados.nota[cdsNotaFiscal.FieldName(f)] = cdsNotaFiscal.GetAt(notaAtual_, f);
  }
  // cdsConf_Nfe is used as it stands, so the configuration must have been opened beforehand;
  // otherwise conf stays empty. Only the first row counts, here and for the recipient.
  const auto conf = Registros(cdsConf_Nfe);
  if (!conf.empty()) dados.conf = conf.front();
  const auto manual = Registros(cdsNotaManual);
  if (!manual.empty()) dados.destinatario = manual.front();
  dados.parcelas = Registros(cdsNotaManual_Pgto);
  dados.itens = Registros(cdsNotaItens);
  dados.autorizados = GetCnpjAutorizados();
  return dados;
}

bool TdmNfe::Aplica(const ::nfe::mapeamento::Resultado& r) {
  // Writes the column values computed by the mapping into the current row. They are only in memory
  // until the caller saves the note.
  for (const auto& [coluna, valor] : r.alteracoes) cdsNotaFiscal.Set(notaAtual_, coluna, valor);
  // AdicionaLog throws when the note is not in edit, so the warnings are logged only while it is.
  if (editando_) {
    for (const auto& aviso : r.avisos) AdicionaLog(aviso);
  }
  return r.ok;
}

// Builds the NF-e for the current note in the module's own component and returns false on failure.
// Exceptions are turned into a failed result, so errors raised while preparing and errors found by
// the mapping are reported in the same place.
bool TdmNfe::PreencheDadosNFe() {
  ::nfe::mapeamento::Resultado r;
  try {
    // Thrown inside the try on purpose: the handler below turns it into the user's message instead
    // of letting it leave the method.
    if (!editando_) throw std::logic_error("A nota não está em edição.");
    AtualizaConfigFiscal();
    auto& lista = fiscalNFe_->NotasFiscais();
    lista.Clear();
    auto dados = LeDadosNota();
    // Read after AtualizaConfigFiscal, so the document is built with the emission form that the
    // refreshed settings leave in force.
    dados.formaEmissao = fiscalNFe_->Configuracoes().Geral().FormaEmissao();
    Consultas consultas(*this);
    const auto variante = ::nfe::mapeamento::Variante::NFe(
        versao_ == TNfeVersion::v40, platform::GetFileVersionStr(platform::ExecutavelAtual()));
    auto& nota = lista.Add();
    auto v = variante;
    v.separadorDecimal = separadorDecimal_;
    r = ::nfe::mapeamento::PreencherNota(nota.NFe(), dados, v, consultas);
  } catch (const std::exception& e) {
    r.ok = false;
    r.erro = std::string(::nfe::mapeamento::kPreparacaoFalhou) + e.what();
  }
  // Tested before the general failure because a missing ICMS rate has its own message and alert
  // level.
  if (r.semAliquotaIcms) {
    // Logged too: a note sent without anyone watching keeps its reason.
    if (editando_) AdicionaLog(::nfe::mapeamento::kSemAliquotaIcms);
    funcoes_.Alerta(::nfe::mapeamento::kSemAliquotaIcms, 2);
    return false;
  }
  if (!r.ok) {
    if (editando_) AdicionaLog(r.erro);
    funcoes_.Alerta(r.erro, 0);
    return false;
  }
  return Aplica(r);
}

// Builds the NFC-e in the component passed by the caller and does not require an open edit. A
// general failure is handed back in falha without an alert. A missing ICMS rate is alerted here
// and leaves falha empty, so the caller has to test the result and not just the text.
bool TdmNfe::PreencheDadosNFCe(::nfe::TFiscalNFe& componente, std::string& falha) {
  falha.clear();
  ::nfe::mapeamento::Resultado r;
  try {
    auto& lista = componente.NotasFiscais();
    lista.Clear();
    auto dados = LeDadosNota();
    dados.formaEmissao = componente.Configuracoes().Geral().FormaEmissao();
    // A null origin counts as 0. Only such a note with installments takes its payments from the
    // linked order; otherwise acertosPedido stays empty.
    if (InteiroDe(dados.nota["NTFI_ORIGEM_NOTA"]) == 0 && !dados.parcelas.empty()) {
      // The installments carry no date of their own: they are registered
      // with the order, whose registration date they show.
      Abre(cdsAcertos,
           "SELECT A.ACPF_ID, A.ACPF_EMPR_ID, A.ACPF_GENE_ID_TIPO_PGTO, A.ACPF_DTA_VCTO, A.ACPF_NR_DOC, "
           "A.ACPF_VALOR_DOC,\n"
           "  P.PDFT_DTA_CADASTRO\n"
           "FROM ACERTOS_PEDIDO_FAT A JOIN PEDIDO_FAT P ON P.PDFT_ID = A.ACPF_PDFT_ID AND P.PDFT_EMPR_ID = "
           "A.ACPF_PDFT_EMPR_ID\n"
           "WHERE A.ACPF_PDFT_ID = :PDFT_ID AND A.ACPF_PDFT_EMPR_ID = :EMPR_ID AND P.PDFT_STATUS_ID = 3\n"
           "ORDER BY A.ACPF_DTA_VCTO",
           {{"PDFT_ID", dados.nota["NTFI_PEDIDO"]}, {"EMPR_ID", dados.nota["NTFI_PEDIDO_EMPRESA"]}});
      dados.acertosPedido = Registros(cdsAcertos);
    }
    Consultas consultas(*this);
    // Whether the note is in edit is passed on to the mapping, since this path also runs for a
    // note that is not being edited.
    auto v = ::nfe::mapeamento::Variante::NFCe(versao_ == TNfeVersion::v40,
                                               platform::GetFileVersionStr(platform::ExecutavelAtual()), editando_);
    v.separadorDecimal = separadorDecimal_;
    r = ::nfe::mapeamento::PreencherNota(lista.Add().NFe(), dados, v, consultas);
  } catch (const std::exception& e) {
    r.ok = false;
    r.erro = std::string(::nfe::mapeamento::kPreparacaoFalhou) + e.what();
  }
  if (r.semAliquotaIcms) {
    funcoes_.Alerta(::nfe::mapeamento::kSemAliquotaIcms, 2);
    return false;
  }
  if (!r.ok) {
    falha = r.erro;
    return false;
  }
  return Aplica(r);
}

}  // namespace packages::nfe
