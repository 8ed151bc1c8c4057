/*
 * Mails authorised notes and exports their stored XML, taking the rows by index from the dataset
 * that TdmNfe shares with the rest of the module. For each mail, control runs from the settings
 * check to the clerk's prompt, then through unloading the XML, rendering the PDF, zipping and
 * building the body, and ends in the replaceable EnviaPedido callback. The helpers read whichever
 * note is current, so SetNotaAtual must come before them, and a note must be in edit before
 * EnviaEmailNFe writes to it. The fiscal component's note list is shared too, and is cleared
 * before a note is loaded.
 */
#include "packages/nfe/email_nfe.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "nfe_component/danfe/danfe_pdf.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/zip_local.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/prompts.h"
#include "platform/db/decimal.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {



// "#,##0.00" with the machine's separators. The value is read from the field
// as a number: its display text carries a decimal comma, which a C-library
// parse would stop at, dropping the cents.
std::string Valor(const platform::db::Value& campo, char decimal) {
  using Kind = platform::db::Value::Kind;
  // A null field takes the default branch and keeps this default Decimal, the same result as text
  // that does not parse.
  platform::db::Decimal valor;
  switch (campo.GetKind()) {
    case Kind::kInteger: valor = platform::db::Decimal(campo.AsInteger(), 0); break;
    case Kind::kDecimal: valor = campo.AsDecimal(); break;
    case Kind::kDouble: valor = platform::db::Decimal::FromDouble(campo.AsDouble(), 2); break;
    case Kind::kText: valor = platform::db::Decimal::Parse(platform::TrimSpaceCopy(campo.AsText())).value_or(platform::db::Decimal()); break;
    default: break;
  }
  // Rescale comes first because the slicing below relies on a point followed by two decimals. With
  // a decimal comma, 1234567.5 becomes "1234567.50" and then "1.234.567,50".
  const std::string texto = valor.Rescale(2).ToString('.');
  const bool negativo = !texto.empty() && texto.front() == '-';
  const auto ponto = texto.find('.');
  // The sign is cut off before grouping so that it does not count as a digit: "-1234.50" has its
  // point at 5, so 4 characters are taken from index 1, giving "1234".
  const std::string inteiro = texto.substr(negativo ? 1 : 0, ponto - (negativo ? 1 : 0));
  // Only the decimal separator is passed in; the thousands separator is derived as the opposite
  // one, so the two can never be equal.
  const char milhar = decimal == ',' ? '.' : ',';
  std::string agrupado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: for "1234567"
    // that is before index 1 (6 left) and index 4 (3 left).
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado.push_back(milhar);
    agrupado.push_back(inteiro[i]);
  }
  return (negativo ? "-" : "") + agrupado + decimal + texto.substr(ponto + 1);
}

// Replaces only the last extension, and novo is appended as it stands, so it must bring its own
// dot: "a/nota.xml" with "_xml.zip" gives "a/nota_xml.zip". The differing suffixes keep the two
// archives apart even when the XML and the PDF share a stem.
std::string TrocaExtensao(const std::string& caminho, const std::string& novo) {
  const std::filesystem::path p(caminho);
  return (p.parent_path() / p.stem()).string() + novo;
}

}  // namespace

EmailNfe::EmailNfe(TdmNfe& dm) : dm_(dm) {
  // The callback keeps a pointer to this object, so it must not be called once the object is gone.
  // OnFalha refers to the local envio, which lives until Enviar returns.
  EnviaPedido = [this](const mailreport::PedidoEmail& pedido) {
    mailreport::TfEnvioEmail envio;
    envio.OnFalha = [this, &envio] { MostraMensagem(envio.UltimoErro()); };
    envio.Enviar(pedido);
  };
}

void EmailNfe::MostraMensagem(const std::string& motivo) {
  std::string texto = "Erro ao enviar email!";
  if (!motivo.empty()) texto += "\r\n" + motivo;
  texto += "\r\nConfira o servidor, a porta, o usuário (um endereço de e-mail) e a senha em "
           "Configurações › NF-e › e-mail.";
  dm_.Funcoes().Alerta(texto, platform::kAlertaInformacao);
}

std::string EmailNfe::Texto(std::string_view campo) const {
  return platform::db::FormatValue(dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo));
}

// A closed or empty settings dataset reads as blank text, so the required-field checks treat
// missing settings like unfilled ones.
std::string EmailNfe::Conf(std::string_view campo) const {
  if (!dm_.cdsConf_Nfe.IsOpen() || dm_.cdsConf_Nfe.RowCount() == 0) return {};
  return platform::db::FormatValue(dm_.cdsConf_Nfe.Get(0, campo));
}

void EmailNfe::EnviarSelecionadas(const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  shared::Aguarde aguarde(f, "Enviando o e-mail...");
  if (marcadas.empty()) {
    f.Alerta(kNenhumaSelecionada, platform::kAlertaInformacao);
    return;
  }
  dm_.AtualizaConfigFiscal();
  // Only these four are required; the SSL and TLS flags and the extra configuration lines may stay
  // blank.
  for (const char* campo : {"CNFE_EMAIL_SMTP", "CNFE_EMAIL_PORTA", "CNFE_EMAIL_USUARIO", "CNFE_EMAIL_SENHA"}) {
    if (platform::TrimSpaceCopy(Conf(campo)).empty()) {
      f.Alerta("Não é possível enviar e-mail\r\nConfigurações de E-mail incompletos", platform::kAlertaInformacao);
      return;
    }
  }
  // The issuer's address is demanded even when no copy goes to it. It is not the sender, which is
  // CNFE_EMAIL_USUARIO.
  if (platform::TrimSpaceCopy(Conf("CNFE_EMAIL")).empty()) {
    f.Alerta("Não é possível enviar e-mail\r\nPreencha nas configurações da nota fiscal o e-mail do emitente.",
             platform::kAlertaInformacao);
    return;
  }
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    const auto& s = dm_.cdsNotaFiscal.Get(linha, "NTFI_SITUACAO_NFE");
    // The null test must precede AsInteger. Marked notes in another status are passed over without
    // a message.
    if (s.IsNull() || s.AsInteger() != 3) continue;
    // EnviaEmailNFe may write the customer's address into the row, hence the edit state. "Gravar"
    // follows even when the clerk cancels the prompt, so an address filled in by then goes with
    // it.
    dm_.StatusNota("Editar");
    EnviaEmailNFe();
    dm_.StatusNota("Gravar");
  }
  dm_.SetNotaAtual(marcadas.front());
}

void EmailNfe::EnviaEmailNFe() {
  TFuncoes& f = dm_.Funcoes();
  // Cleared before the prompt, so after a cancelled mail UltimosAnexos returns an empty list.
  anexos_.clear();
  const std::string cadastrado = dm_.RetornaEmailCliente(Texto("NTFI_DEST_CNPJ"));
  // The address registered for the customer overrides the one in the note. What the clerk types at
  // the prompt is used for this mail only and is not written back.
  if (!cadastrado.empty()) dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_DEST_EMAIL", cadastrado);
  const std::string proposta = platform::TrimSpaceCopy(Texto("NTFI_DEST_EMAIL"));
  const std::string pergunta = std::string("Dados da nota\r\n\rNÚMERO NOTA:") + Texto("NTFI_NUMERO_NOTA") + kCrLf +
                               "SÉRIE:" + Texto("NTFI_SERIE_NOTA") + kCrLf + "CLIENTE:" + Texto("NTFI_DEST_NOME") +
                               kCrLf + kCrLf + "Para quem você enviará essa nota fiscal?" + "\r";
  std::optional<std::string> para;
  if (f.Perguntas() != nullptr) para = f.Perguntas()->InputBox("Envio de e-mail.", pergunta, proposta);
  if (!para || platform::TrimSpaceCopy(*para).empty()) return;
  std::string destinatarios = platform::TrimSpaceCopy(*para);

  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  componente.NotasFiscais().Clear();
  const std::string xml = dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), false);
  std::string pdf;
  // Removes the unpacked XML and the PDF on every exit, exceptions included. It holds references
  // because pdf is filled only later: if rendering throws, pdf is still empty and just the XML is
  // removed. Being declared after both strings, it is destroyed before them. The ZIPs are left
  // alone.
  struct Limpa {
    const std::string& a;
    const std::string& b;
    ~Limpa() {
      TdmNfe::LimpaArquivo(a);
      if (!b.empty()) TdmNfe::LimpaArquivo(b);
    }
  } limpa{xml, pdf};
  componente.NotasFiscais().LoadFromFile(xml, false);
  const ::nfe::TNFe& nota = componente.NotasFiscais().Items(0).NFe();
  // The same DANFE the printer gives: the company's logo, layout and the
  // protocol with its date.
  pdf = ::nfe::ImprimirDANFEPDF(nota, OpcoesDanfeDaNota(dm_), dm_.GetTempDir());

  if (platform::TrimSpaceCopy(Conf("CNFE_EMAIL_COPIA_EMITENTE")) == "1") destinatarios += ";" + Conf("CNFE_EMAIL");
  std::string tipo = platform::TrimSpaceCopy(Conf("CNFE_EMAIL_TIPO_ANEXO"));
  // A settings row never saved through the settings window (a new shop's,
  // the demo's) has no attachment type: it gets the window's own default,
  // both files, so a mail whose body announces the XML never goes out empty.
  if (tipo.empty()) tipo = "2";
  // "0" attaches the XML, "1" the PDF and "2" both.
  if (tipo == "0" || tipo == "2") {
    const std::string zip = TrocaExtensao(xml, "_xml.zip");
    LocalZipFile(xml, zip);
    anexos_.push_back(zip);
  }
  if (tipo == "1" || tipo == "2") {
    const std::string zip = TrocaExtensao(pdf, "_pdf.zip");
    LocalZipFile(pdf, zip);
    anexos_.push_back(zip);
  }
  std::string assunto = platform::TrimSpaceCopy(Conf("CNFE_EMAIL_ASSUNTO"));
  if (assunto.empty()) assunto = "Envio arquivo XML da NFe emitida por " + Conf("CNFE_RAZAO_SOCIAL");

  std::vector<std::string> corpo;
  const std::string mensagem = platform::TrimSpaceCopy(Conf("CNFE_EMAIL_MENSAGEM"));
  if (!mensagem.empty()) {
    corpo.push_back(mensagem);
  } else {
    corpo = {"Prezado Cliente", "", "Segue anexo arquivo XML referente a Nota Fiscal Eletrônica"};
  }
  const std::string chave = Texto("NTFI_CHAVE_ACESSO_NFE");
  const auto& valor = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_VALOR_NOTA");
  const auto& emissao = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_DTA_EMISSAO");
  // Only "1" selects the first host; a blank or different value gives the "hom" one.
  const std::string host = platform::TrimSpaceCopy(Conf("CNFE_AMBIENTE")) == "1" ? "www.nfe.fazenda.gov.br" : "hom.nfe.fazenda.gov.br";
  const std::vector<std::string> resto = {
      "",
      "NF-e Série: " + Texto("NTFI_SERIE_NOTA") + " Numero: " + Texto("NTFI_NUMERO_NOTA"),
      "Chave de Acesso: " + chave,
      "Valor: " + Valor(valor, dm_.SeparadorDecimal()),
      "Data Emissão: " + (emissao.IsNull() ? std::string() : platform::FormatDateTime("dd/mm/yyyy", emissao.AsTimestamp().value)),
      "Emitente: " + Conf("CNFE_RAZAO_SOCIAL"),
      "Destinatário: " + Texto("NTFI_DEST_NOME"),
      "",
      "Link para Consulta: https://" + host +
          "/PORTAL/consultaRecaptcha.aspx?tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=&nfe=" + chave,
      "",
      "Envio de e-mail automático",
      "",
      "Favor não responder"};
  corpo.insert(corpo.end(), resto.begin(), resto.end());

  // The settings are read again: another workstation may have changed them.
  mailreport::PedidoEmail pedido;
  f.EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t,
                              "SELECT CN.CNFE_EMAIL_SMTP, CN.CNFE_EMAIL_PORTA, CN.CNFE_EMAIL_USUARIO, "
                              "CN.CNFE_EMAIL_SENHA, CN.CNFE_EMAIL_AUT_SSL, CN.CNFE_EMAIL_AUT_TLS, "
                              "CN.CNFE_EMAIL_CONFIGURACOES FROM CONF_NFE CN WHERE CN.CNFE_EMPR_ID = :EMPR");
    s.Set("EMPR", f.Emp_ID());
    s.Execute();
    if (!s.Fetch()) return;
    pedido.servidor = s.GetText(0).value_or("");
    // Blank or non-numeric text makes stoi throw, and the port becomes 0 instead of the exception
    // leaving the transaction.
    try {
      pedido.porta = std::stoi(platform::TrimSpaceCopy(s.GetText(1).value_or("0")));
    } catch (const std::exception&) {
      pedido.porta = 0;
    }
    pedido.usuario = s.GetText(2).value_or("");
    pedido.senha = s.GetText(3).value_or("");
    pedido.ssl = platform::TrimSpaceCopy(s.GetText(4).value_or("")) == "1";
    pedido.tls = platform::TrimSpaceCopy(s.GetText(5).value_or("")) == "1";
    const std::string linhas = s.GetText(6).value_or("");
    size_t inicio = 0;
    // Splits on line feeds and drops a trailing carriage return. "A=1\r\n\r\nB=2" gives "A=1", ""
    // and "B=2": blank lines in the middle are kept, while a final line break adds no entry.
    while (inicio < linhas.size()) {
      size_t fim = linhas.find('\n', inicio);
      if (fim == std::string::npos) fim = linhas.size();
      std::string linha = linhas.substr(inicio, fim - inicio);
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      pedido.configuracoes.push_back(linha);
      inicio = fim + 1;
    }
  });
  // The login doubles as the sender, which is why MostraMensagem asks for a user that is an e-mail
  // address.
  pedido.remetente = pedido.usuario;
  pedido.corpo = std::move(corpo);
  pedido.destinatarios = destinatarios;
  pedido.assunto = assunto;
  // Copied, not moved, because UltimosAnexos still has to return the list after sending.
  pedido.anexos = anexos_;
  // Calling an empty std::function would throw, so a cleared callback simply means nothing is
  // sent.
  if (EnviaPedido) EnviaPedido(mailreport::CortaPedido(std::move(pedido)));
}

void EmailNfe::ExportarXmlSelecionados(const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  dm_.AtualizaConfigFiscal();
  dm_.FiscalNFe().NotasFiscais().Clear();
  std::optional<std::string> pasta;
  if (f.Perguntas() != nullptr) pasta = f.Perguntas()->EscolhePasta("Selecione o diretório para salvar o XML! ", "");
  // A cancelled dialog, an empty choice or the lack of a prompt service ends the export silently,
  // before the current note is changed.
  if (!pasta || pasta->empty()) return;
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    if (platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML")).empty()) continue;
    dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), false, *pasta);
    // The second argument selects the cancellation XML, which is written only when the note has
    // one. Unlike EnviarSelecionadas, this loop leaves the last marked note current.
    if (!dm_.cdsNotaFiscal.Get(linha, "NTFI_XML_CANCELAMENTO").IsNull()) {
      dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), true, *pasta);
    }
  }
  f.Alerta("XML Exportado com sucesso!", platform::kAlertaAviso);
}

}  // namespace packages::nfe
