// Texts as the DANFE and DANFCE print them: access key in groups of four,
// CNPJ/CPF, CEP and phone punctuation, note number, money and quantities
// with "," as decimal and "." as thousands separator, dates, and the
// descriptions of payment forms and freight modes.
// Pure functions; never look at the process locale; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/model/currency.h"
#include "platform/core/date_time.h"

namespace nfe {

// The digits of `chave` in groups of four joined by one blank
// ("3518 1211 ..."); a text with no digit gives "".
std::string FormatarChaveAcesso(std::string_view chave);

// "00.000.000/0000-00" for 14 digits, "000.000.000-00" for 11; any other
// text as it stands.
std::string FormatarCNPJCPF(std::string_view documento);

// "01001-000"; 0 gives "".
std::string FormatarCEP(int cep);

// "(11) 3333-4444" / "(11) 93333-4444" for 10 or 11 digits; else as it stands.
std::string FormatarFone(std::string_view fone);

// The note number in nine digits grouped by three: 4001 gives "000.004.001".
std::string FormatarNumeroNota(int numero);

// The series in three digits: 1 gives "001".
std::string FormatarSerie(int serie);

// `valor` with `casas` decimals (0..4), "," as decimal and "." as thousands
// separator: 1234.5 with 2 gives "1.234,50".
std::string FormatarValor(Currency valor, int casas = 2);
// The same for a value kept in binary floating point (unit values, up to
// 10 decimals).
std::string FormatarValor(double valor, int casas);

// "dd/mm/yyyy" and "dd/mm/yyyy hh:mm:ss"; the zero date gives "".
std::string FormatarData(platform::TDateTime data);
std::string FormatarDataHora(platform::TDateTime dataHora);
// "hh:mm:ss"; the zero time gives "".
std::string FormatarHora(platform::TDateTime hora);

// "Dinheiro", "Cartão de Crédito", ...: the payment form as the receipt
// names it ("Outros" for the codes without a name of their own).
std::string DescricaoFormaPagamento(TpcnFormaPagamento forma);

// "0 - Por conta do Emitente", ..., "9 - Sem Ocorrência de Transporte".
std::string DescricaoModalidadeFrete(TpcnModalidadeFrete modalidade);

}  // namespace nfe
