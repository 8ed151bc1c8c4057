/*
 * Turns the text of a script into a list of checked steps, stopping at the first line that is
 * wrong. Each line that is neither blank nor a comment is split into parts, every part remembering
 * whether it was quoted, and the parts are then matched against one table of command forms. That
 * table also supplies the command names used in messages, so parsing and reporting stay in step.
 * Nothing is run here, and no state is kept between calls.
 */
#include "packages/common/frontdesk/roteiro.h"

#include <array>
#include <utility>

namespace packages::frontdesk {

namespace {

constexpr int kMaximoSegundos = 600;

// One accepted way of writing a command. The argument limits leave out the command words and the
// trailing seconds.
struct Forma {
  const char* palavra;
  const char* complemento;  // second word ("janela" of "espera janela"), or null
  Comando comando;
  size_t minimo;
  size_t maximo;
  bool espera;  // takes a trailing number of seconds
};

// Rows sharing a first word are told apart by their second one. A new command needs a row here, or
// it is refused as unknown and its name comes out as "?".
constexpr std::array<Forma, 13> kFormas{{
    {"menu", nullptr, Comando::Menu, 1, 1, false},
    {"digita", nullptr, Comando::Digita, 2, 2, false},
    {"tecla", nullptr, Comando::Tecla, 1, 2, false},
    {"clica", nullptr, Comando::Clica, 1, 1, false},
    {"escolhe", nullptr, Comando::Escolhe, 2, 2, false},
    {"marca", nullptr, Comando::Marca, 1, 3, false},
    {"desmarca", nullptr, Comando::Desmarca, 1, 3, false},
    {"celula", nullptr, Comando::Celula, 3, 3, true},
    {"responde", nullptr, Comando::Responde, 1, 1, true},
    {"espera", "janela", Comando::EsperaJanela, 1, 1, true},
    {"espera", "fechada", Comando::EsperaFechada, 1, 1, true},
    {"espera", "texto", Comando::EsperaTexto, 1, 1, true},
    {"foto", nullptr, Comando::Foto, 1, 1, false},
}};

// Splits a line into words and quoted texts; false on an unclosed quote.
bool Separar(const std::string& linha, std::vector<std::pair<std::string, bool>>& partes, std::string& erro) {
  // The flag stored with each part is true for quoted text, which lets later checks tell the
  // number 30 from the text "30".
  size_t i = 0;
  while (i < linha.size()) {
    const char c = linha[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      std::string texto;
      ++i;
      bool fechado = false;
      while (i < linha.size()) {
        const char d = linha[i++];
        // A backslash escapes only a quote or another backslash; before anything else it stays in
        // the text, so "C:\temp" is kept as written.
        if (d == '\\' && i < linha.size() && (linha[i] == '"' || linha[i] == '\\')) {
          texto += linha[i++];
        } else if (d == '"') {
          fechado = true;
          break;
        } else {
          texto += d;
        }
      }
      if (!fechado) {
        erro = "aspas sem fechar";
        return false;
      }
      // An empty pair of quotes still yields a part, which is refused later as an empty argument.
      partes.emplace_back(std::move(texto), true);
      continue;
    }
    // A bare word also ends at a quote, so foto"x" gives two parts. The first character is never a
    // blank or a quote here, so the scan always moves forward.
    size_t fim = i;
    while (fim < linha.size() && linha[fim] != ' ' && linha[fim] != '\t' && linha[fim] != '\r' && linha[fim] != '"') ++fim;
    partes.emplace_back(linha.substr(i, fim - i), false);
    i = fim;
  }
  return true;
}

// Accepts 1 to 600, digits only. The three-character limit keeps the sum from overflowing, and the
// output is left alone on failure.
bool Segundos(const std::string& palavra, int& segundos) {
  if (palavra.empty() || palavra.size() > 3) return false;
  int valor = 0;
  for (char c : palavra) {
    if (c < '0' || c > '9') return false;
    valor = valor * 10 + (c - '0');
  }
  if (valor < 1 || valor > kMaximoSegundos) return false;
  segundos = valor;
  return true;
}

// One line into a step; false with the reason.
bool LerPasso(const std::vector<std::pair<std::string, bool>>& partes, PassoRoteiro& passo, std::string& erro) {
  // Needs at least one part; the caller guarantees it by skipping blank lines.
  if (partes.front().second) {
    erro = "o passo começa por um comando, não por um texto entre aspas";
    return false;
  }
  const std::string& palavra = partes.front().first;
  for (const Forma& forma : kFormas) {
    if (palavra != forma.palavra) continue;
    size_t primeiro = 1;
    if (forma.complemento != nullptr) {
      // A wrong second word moves on to the next row; when no row of "espera" fits, the loop ends
      // and the message after it lists the valid words.
      if (partes.size() < 2 || partes[1].second || partes[1].first != forma.complemento) continue;
      primeiro = 2;
    }
    std::vector<std::string> argumentos;
    for (size_t i = primeiro; i < partes.size(); ++i) argumentos.push_back(partes[i].first);
    // A trailing bare number is the wait of a waiting step.
    if (forma.espera && argumentos.size() == forma.maximo + 1 && !partes.back().second) {
      // Only an argument beyond the maximum is read as seconds: in espera texto 30 the 30 is the
      // text awaited, while in espera texto 30 5 the 5 is the wait.
      if (!Segundos(argumentos.back(), passo.segundos)) {
        erro = "\"" + argumentos.back() + "\" não é um número de segundos entre 1 e " + std::to_string(kMaximoSegundos);
        return false;
      }
      argumentos.pop_back();
    }
    if (argumentos.size() < forma.minimo || argumentos.size() > forma.maximo) {
      erro = "\"" + NomeComando(forma.comando) + "\" pede " +
             (forma.minimo == forma.maximo ? std::to_string(forma.minimo)
                                           : std::to_string(forma.minimo) + " ou " + std::to_string(forma.maximo)) +
             (forma.maximo == 1 ? " argumento" : " argumentos");
      return false;
    }
    // A check box by itself, or a grid's cell by its grid, row and column.
    if ((forma.comando == Comando::Marca || forma.comando == Comando::Desmarca) && argumentos.size() == 2) {
      erro = "\"" + NomeComando(forma.comando) + "\" pede 1 argumento (caixa) ou 3 (grade, linha e coluna)";
      return false;
    }
    for (const std::string& argumento : argumentos) {
      if (argumento.empty()) {
        erro = "argumento vazio";
        return false;
      }
    }
    passo.comando = forma.comando;
    passo.argumentos = std::move(argumentos);
    return true;
  }
  erro = "comando desconhecido \"" + palavra + "\"";
  if (palavra == "espera") erro = "\"espera\" pede janela, fechada ou texto";
  return false;
}

}  // namespace

// Two-word commands come back whole, as in "espera janela".
std::string NomeComando(Comando comando) {
  for (const Forma& forma : kFormas) {
    if (forma.comando == comando) {
      return forma.complemento == nullptr ? forma.palavra : std::string(forma.palavra) + " " + forma.complemento;
    }
  }
  return "?";
}

bool LerRoteiro(const std::string& conteudo, std::vector<PassoRoteiro>& passos, std::string& erro) {
  passos.clear();
  size_t inicio = 0;
  int numero = 0;
  // The "<=" allows a last pass over the empty piece after a final line break, which is skipped as
  // blank. Empty content therefore succeeds with no steps.
  while (inicio <= conteudo.size()) {
    size_t fim = conteudo.find('\n', inicio);
    if (fim == std::string::npos) fim = conteudo.size();
    const std::string linha = conteudo.substr(inicio, fim - inicio);
    inicio = fim + 1;
    // Counted before blank and comment lines are skipped, so reported numbers match the script's
    // own lines.
    ++numero;
    const size_t primeiro = linha.find_first_not_of(" \t\r");
    // A "#" marks a comment only as the first non-blank character; further along it belongs to an
    // argument.
    if (primeiro == std::string::npos || linha[primeiro] == '#') continue;
    if (linha.find('\0') != std::string::npos) {
      erro = "linha " + std::to_string(numero) + ": caractere nulo";
      return false;
    }
    std::vector<std::pair<std::string, bool>> partes;
    PassoRoteiro passo;
    std::string motivo;
    // The step is read only if the split succeeded, so the reason always comes from the first
    // check that failed.
    if (!Separar(linha, partes, motivo) || !LerPasso(partes, passo, motivo)) {
      erro = "linha " + std::to_string(numero) + ": " + motivo;
      return false;
    }
    passo.linha = numero;
    // Trimming also drops the carriage return that a line ending in \r\n leaves behind.
    const size_t ultimo = linha.find_last_not_of(" \t\r");
    passo.texto = linha.substr(primeiro, ultimo - primeiro + 1);
    passos.push_back(std::move(passo));
  }
  return true;
}

}  // namespace packages::frontdesk
