/*
 * Configures the NF-e component from the edited row, uses it to list certificates and query the
 * taxpayer register, and puts the answers into row 0 of the CONF_NFE dataset. BuscarDadosSefaz and
 * EscolheCertificado both run AtualizaConfigFiscal before Consulta, which leaves its answer inside
 * the component's ConsultaCadastro object for the caller to read. ImportaCertificado stands apart:
 * it checks a certificate file, writes it to the store folder and leaves the dataset untouched.
 */
#include "packages/configuracoes/emitente_sefaz.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "nfe_component/component/configuracao_conf_nfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/security/pkcs12_senha.h"
#include "nfe_component/webservices/web_services.h"
#include "packages/configuracoes/emitente_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// The window that takes the focus back after a query.
constexpr char kEditor[] = "TfCad_Conf_Sistema";

// The register's CEP as the integer column keeps it; null when it has no digits.
db::Value Cep(const std::string& cep) {
  // As a number the CEP loses its leading zero: "01001-000" is kept as 1001000, and ValidaEmitente
  // pads it again when it checks the row.
  const std::string digitos = platform::OnlyDigits(cep);
  // The length limit keeps std::stoll from throwing on an overlong text; more than nine digits
  // become null, just like none.
  if (digitos.empty() || digitos.size() > 9) return db::Value();
  return db::Value(static_cast<int64_t>(std::stoll(digitos)));
}

}  // namespace

// The component is borrowed: the caller keeps it and `dm` alive for as long as this object, and
// `proprio_` stays empty.
EmitenteSefaz::EmitenteSefaz(TdmConf_Sistema& dm, ::nfe::TFiscalNFe& componente, std::string pastaPrograma)
    : dm_(dm), componente_(componente), pastaPrograma_(std::move(pastaPrograma)) {}

// `componente_` refers to the object `proprio_` owns. Members are initialised in declaration
// order, so `proprio_` must stay declared before `componente_` in the class, or the reference
// would be taken from a pointer not yet set.
EmitenteSefaz::EmitenteSefaz(TdmConf_Sistema& dm, std::string pastaPrograma)
    : dm_(dm),
      proprio_(std::make_unique<::nfe::TFiscalNFe>()),
      componente_(*proprio_),
      pastaPrograma_(std::move(pastaPrograma)) {}

// Defined here because the header only forward-declares TFiscalNFe, and the unique_ptr needs the
// complete type to delete it.
EmitenteSefaz::~EmitenteSefaz() = default;

// Reads the row being edited, so the component sees values that are not saved yet. A closed or
// empty dataset gives an empty text instead of an error.
std::string EmitenteSefaz::Coluna(std::string_view nome) const {
  const db::DataSet& nfe = dm_.cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return {};
  return platform::db::FormatValue(nfe.Get(0, nome));
}

void EmitenteSefaz::AtualizaConfigFiscal() {
  ::nfe::OpcoesConfNfe opcoes;
  // Joining an empty path adds the final separator: "/opt/app" becomes "/opt/app/", and a folder
  // that already ends in one is unchanged.
  opcoes.pastaProgramaBarra = (std::filesystem::path(pastaPrograma_) / "").string();
  // This process's own folder: the shared temporary folder is anyone's to plant links in.
  opcoes.pastaSalvar = platform::GetTempDirectory();
  ::nfe::AplicaConfNfe(componente_, [this](std::string_view c) { return Coluna(c); }, opcoes);
  // Runs after the row's settings are applied, so what the hook changes prevails; it is called
  // again on each configuration because the settings are applied anew.
  if (AposConfigurar) AposConfigurar(componente_);
}

// Sends one register query and folds both kinds of failure, an exception and a refusing status,
// into false with a text in `erro`. After true the answer stays in the component, so callers read
// it before they start another query.
bool EmitenteSefaz::Consulta(const std::string& uf, const std::string& documento, std::string& erro) {
  auto& consulta = componente_.WebServices().ConsultaCadastro;
  // The query object is reused between calls; a CPF left over from an earlier query would
  // otherwise go out beside a new CNPJ.
  consulta.Limpar();
  consulta.UF = uf;
  consulta.IE.clear();
  consulta.CNPJ.clear();
  consulta.CPF.clear();
  // A valid CPF goes as CPF; anything else as CNPJ.
  if (documento.size() == 11 && TFuncoes::ValidaCPF_CNPJ(documento)) {
    consulta.CPF = documento;
  } else {
    consulta.CNPJ = documento;
  }
  try {
    componente_.Configuracoes().Geral().SetModeloDF(::nfe::moNFe);
    consulta.ExecutarServico();
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
  // With another status the service did answer but gave no register data, so its own reason
  // becomes the error text.
  if (consulta.cStat != 111 && consulta.cStat != 112) {
    erro = consulta.xMotivo;
    return false;
  }
  return true;
}

// Takes each key from the screen or, if blank there, from a prompt, runs the query behind a wait
// box and overwrites the emitter columns with the first entry. The row is not edited until the
// query has succeeded, so a failure leaves it as it was.
bool EmitenteSefaz::BuscarDadosSefaz(const std::string& ufMostrada, const std::string& documentoMostrado) {
  TFuncoes& f = dm_.Funcoes();
  AtualizaConfigFiscal();
  // A missing prompt service and a cancelled box both give an empty text.
  const auto pergunta = [&f](const char* texto, const char* padrao) {
    platform::Prompts* p = f.Perguntas();
    const auto resposta = p != nullptr ? p->InputBox(texto, texto, padrao) : std::nullopt;
    return resposta.value_or(std::string());
  };
  std::string uf(platform::TrimSpace(ufMostrada));
  if (uf.empty()) uf = pergunta("Digite o estado", "GO");
  std::string documento(platform::TrimSpace(documentoMostrado));
  if (documento.empty()) documento = pergunta("Digite o CPF ou CNPJ", "");
  // Applied after the prompt so that shown and typed numbers are treated alike; an answer without
  // digits becomes empty and is refused below.
  documento = platform::OnlyDigits(documento);
  if (documento.empty()) {
    f.Alerta("Documento inválido!", platform::kAlertaErro);
    return false;
  }
  // The wait box closes and then the editor window gets the focus back,
  // however the query ends.
  struct Foco {
    TFuncoes& f;
    ~Foco() { f.SetaFoco(kEditor); }
  } foco{f};
  // Must be declared after `foco`: locals are destroyed in reverse order, so the box closes first
  // and the focus is set last, on the early return too.
  shared::Aguarde aguarde(f, "Consultando os dados na sefaz...");
  std::string erro;
  if (!Consulta(platform::ToUpper(uf), documento, erro)) {
    f.Alerta("A consulta deste cliente Falhou. " + erro, platform::kAlertaErro);
    return false;
  }
  // Stands in when the status is accepted but the list is empty. It has to outlive `item`, which
  // may refer to it.
  const ::nfe::TInfCadCollectionItem vazio;
  const auto& cadastro = componente_.WebServices().ConsultaCadastro.RetConsCad.InfCad;
  const ::nfe::TInfCadCollectionItem& item = cadastro.empty() ? vazio : cadastro.front();
  db::DataSet& nfe = dm_.cdsConfNfe;
  const size_t row = nfe.Edit(0);
  const auto limpo = [](const std::string& t) { return TFuncoes::EliminaCaracteres(t); };
  nfe.Set(row, "CNFE_RAZAO_SOCIAL", limpo(platform::ToUpper(item.xNome)));
  // A register entry without a trade name keeps the one already in the row, unlike the name and
  // address columns, which are overwritten even with an empty text.
  if (!item.xFant.empty()) nfe.Set(row, "CNFE_NOME_FANTASIA", limpo(platform::ToUpper(item.xFant)));
  // An entry for a person carries a CPF instead of a CNPJ, and the same column holds either.
  nfe.Set(row, "CNFE_CNPJ", limpo(item.CNPJ.empty() ? item.CPF : item.CNPJ));
  nfe.Set(row, "CNFE_IE", limpo(item.IE));
  nfe.Set(row, "CNFE_ENDERECO", limpo(item.xLgr));
  nfe.Set(row, "CNFE_ENDERECO_NRO", limpo(item.nro));
  nfe.Set(row, "CNFE_BAIRRO", limpo(item.xBairro));
  EmitenteNfe emitente(dm_);
  // The service gives the official municipality code, while the row needs the register's own id.
  // If the code is not registered, the city key and name keep their earlier values.
  if (const auto cidade = emitente.GetGen_IDCidade(std::to_string(item.cMun))) {
    nfe.Set(row, "CNFE_GENE_EMPR_ID_CIDADE", 0);
    nfe.Set(row, "CNFE_GENE_TGEN_ID_CIDADE", 501);
    nfe.Set(row, "CNFE_GENE_ID_CIDADE", *cidade);
    nfe.Set(row, "CIDADE", limpo(platform::ToUpper(item.xMun)));
  }
  nfe.Set(row, "UF", limpo(platform::ToUpper(item.UF)));
  nfe.Set(row, "CNFE_CEP", Cep(item.CEP));
  return true;
}

// Works in two stages: first the certificate is picked and stored in the row, then an emitter
// without a name is filled from the register. Once the first stage is done the result is true,
// whatever happens in the second.
bool EmitenteSefaz::EscolheCertificado() {
  TFuncoes& f = dm_.Funcoes();
  db::DataSet& nfe = dm_.cdsConfNfe;
  if (!nfe.IsOpen()) return false;
  // The settings company's register, not whichever company the user's list
  // happens to show first.
  std::string uf, cnpj;
  // Without a settings row the logged company is used instead.
  const db::Value empresa = dm_.cdsConf_Sistema.RowCount() > 0 ? dm_.cdsConf_Sistema.Get(0, "CSIS_EMPR_ID")
                                                               : db::Value(f.Emp_ID());
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT EMPR_UF, EMPR_CNPJ FROM EMPRESA WHERE EMPR_ID = :ID");
    s.Set("ID", empresa);
    s.Execute();
    if (s.Fetch()) {
      uf = std::string(platform::TrimSpace(platform::db::FormatValue(s.Get(0))));
      cnpj = std::string(platform::TrimSpace(platform::OnlyDigits(platform::db::FormatValue(s.Get(1)))));
    }
  });
  // The UF is demanded before the search starts because the register query at the end is addressed
  // by it.
  if (uf.empty()) {
    f.Alerta("Favor configurar UF no cadastro de empresa!", platform::kAlertaAviso);
    return false;
  }
  try {
    // Done before the store is read, so that the component works with the row's current settings.
    AtualizaConfigFiscal();
    auto& crypt = componente_.SSL().SSLCryptClass();
    crypt.LerCertificadosStore();
    // A table in memory lets the general search dialog show the certificates. Its columns are
    // text, the expiry included.
    auto lista = db::DataSet::EmMemoria({{"NUMERO_SERIE", db::ColumnType{db::Value::Kind::kText}},
                                         {"RAZAO_SOCIAL", db::ColumnType{db::Value::Kind::kText}},
                                         {"CNPJ", db::ColumnType{db::Value::Kind::kText}},
                                         {"VENCIMENTO", db::ColumnType{db::Value::Kind::kText}}});
    for (size_t i = 0; i < crypt.ListaCertificados().Count(); ++i) {
      const auto& c = crypt.ListaCertificados()[i];
      const size_t r = lista.Append();
      lista.Set(r, "NUMERO_SERIE", c.NumeroSerie());
      lista.Set(r, "RAZAO_SOCIAL", c.RazaoSocial());
      lista.Set(r, "CNPJ", c.CNPJ());
      lista.Set(r, "VENCIMENTO", db::FormatValue(db::Timestamp{c.DataVenc()}));
      lista.Post(r);
    }
    lista.SetFieldDisplays({{"RAZAO_SOCIAL", "Titular"},
                            {"CNPJ", "CNPJ", "", "CNPJ/CPF"},
                            {"VENCIMENTO", "Vencimento"},
                            {"NUMERO_SERIE", "Número de série"}});
    // The dialog is asked for the serial number, and the first field of its ";"-separated answer
    // is taken.
    const std::string escolhido = f.Busca_Registro(lista, "NUMERO_SERIE;", "");
    const std::string serie = TFuncoes::Buscar_Coluna(escolhido, 1, ";");
    // No serial means nothing was picked; the row has not been touched at this point.
    if (serie.empty()) return false;
    platform::TDateTime vencimento = 0;
    // The table holds the expiry as formatted text, so the date itself is fetched again from the
    // certificate list by serial number.
    for (size_t i = 0; i < crypt.ListaCertificados().Count(); ++i) {
      if (crypt.ListaCertificados()[i].NumeroSerie() == serie) vencimento = crypt.ListaCertificados()[i].DataVenc();
    }
    const size_t row = nfe.Edit(0);
    nfe.Set(row, "CNFE_CERTIFICADO_SERIE", serie);
    nfe.Set(row, "CNFE_DATA_VENC_CERTIFICADO", db::Timestamp{vencimento});
    // The component was configured before this choice, so it is told the serial directly; the
    // query below then runs with the new certificate.
    componente_.Configuracoes().Certificados().SetNumeroSerie(serie);
  } catch (const std::exception& e) {
    f.Alerta(std::string("Erro ao pesquisar ou selecionar certificado!\r\n") + e.what(), platform::kAlertaAviso);
    return false;
  }
  // An emitter that already has a name is not overwritten by the register.
  if (!Coluna("CNFE_RAZAO_SOCIAL").empty()) return true;
  std::string erro;
  if (!Consulta(uf, cnpj, erro)) {
    f.Alerta("Erro ao pesquisar dados do emitente!\r\n" + erro, platform::kAlertaAviso);
    // The certificate is already in the row, so a failed query is reported but does not undo the
    // choice.
    return true;
  }
  const auto& cadastro = componente_.WebServices().ConsultaCadastro.RetConsCad.InfCad;
  if (cadastro.empty()) return true;
  const auto& item = cadastro.front();
  const size_t row = nfe.Edit(0);
  nfe.Set(row, "CNFE_RAZAO_SOCIAL", item.xNome);
  nfe.Set(row, "CNFE_NOME_FANTASIA", item.xFant);
  nfe.Set(row, "CNFE_CNPJ", item.CNPJ);
  nfe.Set(row, "CNFE_IE", item.IE);
  nfe.Set(row, "CNFE_ENDERECO", item.xLgr);
  nfe.Set(row, "CNFE_BAIRRO", item.xBairro);
  nfe.Set(row, "CNFE_CEP", Cep(item.CEP));
  nfe.Set(row, "CNFE_UF_WS", item.UF);
  return true;
}

// Reads the file, tests the password, opens the certificate, checks the right to the folder and
// only then writes. Each step throws with its own message, so a refused import leaves the store
// unchanged.
std::string EmitenteSefaz::ImportaCertificado(const std::string& arquivo, const std::string& senha) {
  const std::string nome = std::filesystem::path(arquivo).filename().string();
  std::string dados;
  try {
    dados = platform::ReadWholeFile(arquivo);
  } catch (const std::exception&) {
    // The reader's own error is replaced by a message that names the full path the user gave.
    throw std::runtime_error("Não foi possível ler o arquivo \"" + arquivo + "\".");
  }
  // Tested before the certificate is opened, so a mistyped password gets a message about the
  // password field and not the one about an invalid file.
  if (::nfe::SenhaPkcs12Errada(dados, senha)) {
    throw std::runtime_error("Senha do certificado incorreta: \"" + nome +
                             "\" não abre com a senha informada em \"Senha\".\r" + ::nfe::kOndeCorrigirCertificado);
  }
  // Opened as the component opens it: what does not open here would not sign either.
  ::nfe::TDFeSSL leitor;
  leitor.SetSSLCryptLib(::nfe::TSSLCryptLib::cryOpenSSL);
  leitor.SetDadosPFX(dados);
  leitor.SetSenha(senha);
  std::string serie;
  try {
    leitor.GarantirCertificadoCarregado();
    serie = leitor.GetDadosCertificado().NumeroSerie();
  } catch (const std::exception& e) {
    throw std::runtime_error("O arquivo \"" + nome + "\" não é um certificado A1 (.pfx) válido.\r" + e.what());
  }
  // The store's location and folder are read from the component below, so the row's settings must
  // be applied first.
  AtualizaConfigFiscal();
  const std::filesystem::path pasta = componente_.SSL().PastaStore();
  // The machine's store serves every user of the installation: only the
  // installation's owner (the administrator) puts certificates there.
  if (componente_.SSL().StoreLocation() == ::nfe::TSSLStoreLocation::slLocalMachine &&
      !platform::DonoDaPastaDosProgramas(pastaPrograma_)) {
    throw std::runtime_error("O certificado \"" + nome + "\" não foi importado: a pasta de certificados da máquina \"" +
                             pasta.string() +
                             "\" é gravada só pelo administrador da instalação.\rPeça ao administrador que coloque o "
                             "certificado nessa pasta, ou importe-o para este usuário (repositório do usuário atual).");
  }
  // Named by serial number, so importing the same certificate again replaces its file instead of
  // adding a second one.
  const std::filesystem::path destino = pasta / (serie + ".pfx");
  // The key is written owner-only from the start (never readable by others)
  // and whole or not at all, through no link another user could have put
  // in the store's way.
  try {
    // The folder has to exist before the file can be put in place, as on the first import.
    platform::GarantirPastas(pasta);
    platform::ReplaceFileAtomically(destino, dados, S_IRUSR | S_IWUSR);
  } catch (const platform::FileError& e) {
    throw std::runtime_error("Não foi possível gravar o certificado na pasta \"" + pasta.string() + "\".\r" +
                             e.what());
  }
  return serie;
}

}  // namespace packages::configuracoes
