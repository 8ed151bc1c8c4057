// The ContaCorrenteCadastro port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// ListarContasCorrentes is at once an operation, a class, and the name of the list field in the
// listing response. The class is also the request of IncluirContaCorrente, AlterarContaCorrente
// and UpsertContaCorrente and the reply of ConsultarContaCorrente, so despite its name it is the
// single account record, not a list. Renaming it for one of these uses means checking the list,
// class, field and op lines separately, because the same word plays a different part in each.
const PortSchema& ContaCorrenteCadastroPort() {
  // ListarContasCorrentes and fin_conta_corrente_cadastro declare the same fields in the same
  // order, from nCodCC to bloqueado. The single-account operations use the first and
  // UpsertContaCorrentePorLote uses the second, so a field added to one has to be added at the
  // same place in the other, or an account sent in a batch will differ from one sent alone. The
  // three paged requests, for listing, searching and summary, likewise repeat one set of fields
  // under three class names and need the same care.
  static const PortSchema port = PortSchema::Parse(R"(
port ContaCorrenteCadastro ContaCorrenteCadastroSoap /api/v1/geral/contacorrente/
list ListarContasCorrentesArray ListarContasCorrentes
list fin_conta_corrente_cadastroArray fin_conta_corrente_cadastro
list conta_corrente_listaArray conta_corrente_lista
class ListarContasCorrentes
  nCodCC int64
  cCodCCInt text
  tipo_conta_corrente text
  codigo_banco text
  descricao text
  codigo_agencia text
  numero_conta_corrente text
  saldo_inicial decimal
  saldo_data text
  valor_limite decimal
  nao_fluxo text
  nao_resumo text
  observacao text
  cobr_sn text
  per_juros decimal
  per_multa decimal
  bol_instr1 text
  bol_instr2 text
  bol_instr3 text
  bol_instr4 text
  bol_sn text
  cnab_esp text
  cobr_esp text
  dias_rcomp int64
  modalidade text
  cancinstr text
  pdv_enviar text
  pdv_sincr_analitica text
  pdv_dias_venc int64
  pdv_num_parcelas int64
  pdv_tipo_tef int64
  pdv_cod_adm int64
  pdv_limite_pacelas int64
  pdv_taxa_loja decimal
  pdv_taxa_adm decimal
  pdv_categoria text
  cTipoCartao text
  nome_gerente text
  ddd text
  telefone text
  email text
  endereco text
  numero text
  bairro text
  complemento text
  estado text
  cidade text
  cep text
  codigo_pais text
  data_inc text
  hora_inc text
  user_inc text
  data_alt text
  hora_alt text
  user_alt text
  importado_api text
  bloqueado text
class fin_conta_corrente_cadastro
  nCodCC int64
  cCodCCInt text
  tipo_conta_corrente text
  codigo_banco text
  descricao text
  codigo_agencia text
  numero_conta_corrente text
  saldo_inicial decimal
  saldo_data text
  valor_limite decimal
  nao_fluxo text
  nao_resumo text
  observacao text
  cobr_sn text
  per_juros decimal
  per_multa decimal
  bol_instr1 text
  bol_instr2 text
  bol_instr3 text
  bol_instr4 text
  bol_sn text
  cnab_esp text
  cobr_esp text
  dias_rcomp int64
  modalidade text
  cancinstr text
  pdv_enviar text
  pdv_sincr_analitica text
  pdv_dias_venc int64
  pdv_num_parcelas int64
  pdv_tipo_tef int64
  pdv_cod_adm int64
  pdv_limite_pacelas int64
  pdv_taxa_loja decimal
  pdv_taxa_adm decimal
  pdv_categoria text
  cTipoCartao text
  nome_gerente text
  ddd text
  telefone text
  email text
  endereco text
  numero text
  bairro text
  complemento text
  estado text
  cidade text
  cep text
  codigo_pais text
  data_inc text
  hora_inc text
  user_inc text
  data_alt text
  hora_alt text
  user_alt text
  importado_api text
  bloqueado text
class conta_corrente_lista
  nCodCC int64
  cCodCCInt text
  descricao text
  codigo_banco text
  codigo_agencia text
  conta_corrente text
  nome_gerente text
  tipo text
  tipo_comunicacao text
  cSincrAnalitica text
  nTpTef int64
  nTaxaAdm decimal
  nDiasVenc int64
  nNumParc int64
  nCodAdm int64
  cUtilPDV text
  cCategoria text
  cModalidade text
  saldo_inicial decimal
  saldo_data text
  valor_limite decimal
  cTipoCartao text
class fin_conta_corrente_chave
  nCodCC int64
  cCodCCInt text
class fin_conta_corrente_cadastro_response
  nCodCC int64
  cCodCCInt text
  cCodStatus text req
  cDesStatus text req
class fin_conta_corrente_lote_request
  lote int64
  fin_conta_corrente_cadastro list:fin_conta_corrente_cadastro req
class fin_conta_corrente_lote_response
  lote int64
  cCodStatus text req
  cDesStatus text req
class fin_conta_corrente_listar_request
  codigo int64
  codigo_integracao text
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
class fin_conta_corrente_pesquisar
  codigo int64
  codigo_integracao text
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
class fin_conta_corrente_resumo_request
  codigo int64
  codigo_integracao text
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
class fin_conta_corrente_listar_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  ListarContasCorrentes list:ListarContasCorrentes req
class fin_conta_corrente_pesquisar_resposta
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  conta_corrente_lista list:conta_corrente_lista req
class fin_conta_corrente_resumo_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  conta_corrente_lista list:conta_corrente_lista req
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirContaCorrente ListarContasCorrentes fin_conta_corrente_cadastro_response
op AlterarContaCorrente ListarContasCorrentes fin_conta_corrente_cadastro_response
op ExcluirContaCorrente fin_conta_corrente_chave fin_conta_corrente_cadastro_response
op ConsultarContaCorrente fin_conta_corrente_chave ListarContasCorrentes
op PesquisarContaCorrente fin_conta_corrente_pesquisar fin_conta_corrente_pesquisar_resposta
op UpsertContaCorrente ListarContasCorrentes fin_conta_corrente_cadastro_response
op UpsertContaCorrentePorLote fin_conta_corrente_lote_request fin_conta_corrente_lote_response
op ListarContasCorrentes fin_conta_corrente_listar_request fin_conta_corrente_listar_response
op ListarResumoContasCorrentes fin_conta_corrente_resumo_request fin_conta_corrente_resumo_response
)");
  // PesquisarContaCorrente and ListarResumoContasCorrentes both return conta_corrente_lista, a
  // shorter record with its own names and order: the account number is conta_corrente there but
  // numero_conta_corrente in the full record, and descricao comes before codigo_banco instead of
  // after it. Code written for the full record therefore cannot read the short one unchanged. The
  // batch reply carries lote and one status pair, with no nCodCC or cCodCCInt, so it does not tell
  // which account a failure belongs to.
  return port;
}

}  // namespace shared::omie
