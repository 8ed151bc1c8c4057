/*
 * Starts the Omie synchronisation and turns its outcome into a single message. SincronizarOmie
 * checks the company and the integration and then hands over to OmieFullSincronize. That one
 * collects a result or an exception text while the wait box is up, rolls back whatever is still
 * open, and picks the message only after the box has gone.
 */
#include "packages/configuracoes/sincroniza_omie.h"

#include <exception>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/core/runtime_folder.h"
#include "shared/funcoes/aguarde.h"

namespace packages::configuracoes {

namespace {

bool Comeca(const std::string& texto, const char* prefixo) { return texto.rfind(prefixo, 0) == 0; }

}  // namespace

void SincronizarOmie(TFuncoes& funcoes, OmieConfiguracao* omie, const std::filesystem::path& pastaPrograma) {
  if (funcoes.Emp_ID() != 0) {
    funcoes.Alerta(
        "Não é possível sincronizar o Omie em empresa diferente da padrão do Varejon (Empresa de número 0).",
        platform::kAlertaErro);
    return;
  }
  // The null test has to stay first, since the second half dereferences the pointer.
  if (omie == nullptr || !omie->AtivoOmie()) {
    funcoes.Alerta("Antes de sincronizar com o Omie é necessário ativar a integração!", platform::kAlertaErro);
    return;
  }
  OmieFullSincronize(funcoes, *omie, pastaPrograma);
}

void OmieFullSincronize(TFuncoes& funcoes, OmieConfiguracao& omie, const std::filesystem::path& pastaPrograma) {
  shared::omie::ResultadoSincronismo resultado;
  std::string falha;
  {
    // Lives until the end of this block, so the wait box is over before the outcome is shown.
    shared::Aguarde aguarde(funcoes);
    shared::omie::OpcoesSincronismo opcoes;
    // The script and the error files go to this user's run-time folder: a
    // shop user who did not install the programs cannot write beside them.
    opcoes.pasta = platform::PastaExecucao(pastaPrograma);
    opcoes.erroDePassoFalha = true;
    opcoes.kardexPrimeiro = false;
    // Each stage's marker is the wait message; the outcome is told below.
    opcoes.marcador = [&funcoes](const std::string& texto) {
      // Compared by prefix because the failure text is followed by the path of the error file.
      if (Comeca(texto, shared::omie::kSincronismoSucesso) || Comeca(texto, shared::omie::kSincronismoFalhou)) return;
      funcoes.MSGAguarde(texto, true);
    };
    try {
      resultado = omie.SincronizarCadastros(funcoes, opcoes);
    } catch (const std::exception& e) {
      falha = e.what();
    }
    // Whatever happened, no transaction of this run stays open.
    try {
      // A run that has committed loses nothing here. An exception is swallowed so that it cannot
      // replace the outcome of the run.
      funcoes.Rollback();
    } catch (const std::exception&) {
    }
  }
  // The exception text is tested first: after a throw, `resultado` still holds its initial values
  // and says nothing about the run.
  if (!falha.empty()) {
    funcoes.Alerta("Erro ao sincronizar com o Omie.\r[" + falha + "]", platform::kAlertaErro);
  } else if (resultado.confirmado) {
    funcoes.Alerta(shared::omie::kSincronismoSucesso, platform::kAlertaErro);
  } else if (!resultado.arquivoErro.empty()) {
    funcoes.Alerta(shared::omie::kSincronismoFalhou + resultado.arquivoErro.string(), platform::kAlertaErro);
  } else {
    // Without an error file to point to, the message itself carries the reasons, each on a line of
    // its own behind "\r".
    std::string motivos;
    for (const std::string& e : resultado.erros) motivos += "\r" + e;
    funcoes.Alerta("#Atenção! Existem informações que não foram sincronizados corretamente. O arquivo com log do "
                   "erro não pôde ser gravado.\r[" +
                       resultado.falhaArquivoErro + "]" + motivos,
                   platform::kAlertaErro);
  }
}

}  // namespace packages::configuracoes
