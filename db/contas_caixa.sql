/* The cash ledgers' accounts every company of a shop needs: its cost centre
   0 (active) and, in it, the account-plan codes the till, the service
   orders, the closing and the daily movement run book on ("10006" the
   till's fund, "10002" the closing's transfer to the cash book, "10000" a
   service order's receipt, "10009" and "10018" cash given back for reversed
   sales-order and purchase-invoice payments, "10020" current-account
   deposits). Adds only what is missing, for every company in EMPRESA, so it
   may run on a shop's database at any time (the plan ids are the codes):
     FIREBIRD=/path/to/bin/firebird FIREBIRD_LOCK=/path/to/bin/firebird/travas \
       isql-fb -user SYSDBA -i db/contas_caixa.sql /path/to/varejon.gdb
   ASCII only, so that isql and the database layer store the same bytes. */

SET SQL DIALECT 1;

INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO, CECU_SALDO_NEGATIVO, CECU_ATIVO)
SELECT 0, E.EMPR_ID, 'CAIXA DA LOJA', 0, 1 FROM EMPRESA E
WHERE NOT EXISTS (SELECT 1 FROM CENTRO_CUSTO C WHERE C.CECU_ID = 0 AND C.CECU_EMPR_ID = E.EMPR_ID);

INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO,
  PLCT_TIPO, PLCT_FLG_SISTEMA, PLCT_FLG_ATIVA)
SELECT CAST(C.CODIGO AS INTEGER), E.EMPR_ID, 0, E.EMPR_ID, C.CODIGO, C.DESCRICAO, C.TIPO, 1, 1
FROM EMPRESA E CROSS JOIN (
  SELECT '10000' AS CODIGO, 'RECEBIMENTO DE ORDEM DE SERVICO' AS DESCRICAO, 'C' AS TIPO FROM RDB$DATABASE UNION ALL
  SELECT '10002', 'TRANSFERENCIA DO CAIXA PARA O LIVRO CAIXA', 'D' FROM RDB$DATABASE UNION ALL
  SELECT '10006', 'FUNDO DE CAIXA', 'C' FROM RDB$DATABASE UNION ALL
  SELECT '10009', 'DEVOLUCAO DE PAGAMENTO DE PEDIDO', 'D' FROM RDB$DATABASE UNION ALL
  SELECT '10018', 'DEVOLUCAO DE PAGAMENTO DE NOTA DE ENTRADA', 'C' FROM RDB$DATABASE UNION ALL
  SELECT '10020', 'DEPOSITO EM CONTA CORRENTE', 'C' FROM RDB$DATABASE) C
WHERE NOT EXISTS (SELECT 1 FROM PLANO_CONTAS P WHERE P.PLCT_EMPR_ID = E.EMPR_ID AND P.PLCT_CECU_ID = 0
                  AND P.PLCT_CODIGO = C.CODIGO)
  AND NOT EXISTS (SELECT 1 FROM PLANO_CONTAS P WHERE P.PLCT_ID = CAST(C.CODIGO AS INTEGER)
                  AND P.PLCT_EMPR_ID = E.EMPR_ID AND P.PLCT_CECU_ID = 0 AND P.PLCT_CECU_EMPR_ID = E.EMPR_ID);

COMMIT;
