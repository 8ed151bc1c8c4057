/* The cash ledgers' accounts every company of a shop needs: its cost centre
   0 (active) and, in it, the account-plan codes the till, the service
   orders, the closing and the daily movement run book on ("10006" the
   till's fund, "10002" the closing's transfer to the cash book, "10000" a
   service order's receipt, "10009" and "10018" cash given back for reversed
   sales-order and purchase-invoice payments, "10020" current-account
   deposits). Adds only what is missing, for every company in EMPRESA, so it
   may run on a shop's database at any time (the plan ids are the codes where
   those ids are free):
     FIREBIRD=/path/to/bin/firebird FIREBIRD_LOCK=/path/to/bin/firebird/travas \
       isql-fb -user SYSDBA -i db/contas_caixa.sql /path/to/varejon.gdb
   ASCII only, so that isql and the database layer store the same bytes. */

SET SQL DIALECT 1;

INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO, CECU_SALDO_NEGATIVO, CECU_ATIVO)
SELECT 0, E.EMPR_ID, 'CAIXA DA LOJA', 0, 1 FROM EMPRESA E
WHERE NOT EXISTS (SELECT 1 FROM CENTRO_CUSTO C WHERE C.CECU_ID = 0 AND C.CECU_EMPR_ID = E.EMPR_ID);

/* Each missing code gets the id equal to its code when that id is free in
   the company's cost centre 0, otherwise the next id after the largest one
   there: a code is never skipped because another account took its id. */
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE EMPR INTEGER;
  DECLARE CODIGO VARCHAR(20);
  DECLARE DESCRICAO VARCHAR(60);
  DECLARE TIPO VARCHAR(1);
  DECLARE ID INTEGER;
BEGIN
  FOR SELECT E.EMPR_ID, C.CODIGO, C.DESCRICAO, C.TIPO
      FROM EMPRESA E CROSS JOIN (
        SELECT '10000' AS CODIGO, 'RECEBIMENTO DE ORDEM DE SERVICO' AS DESCRICAO, 'C' AS TIPO FROM RDB$DATABASE UNION ALL
        SELECT '10002', 'TRANSFERENCIA DO CAIXA PARA O LIVRO CAIXA', 'D' FROM RDB$DATABASE UNION ALL
        SELECT '10006', 'FUNDO DE CAIXA', 'C' FROM RDB$DATABASE UNION ALL
        SELECT '10009', 'DEVOLUCAO DE PAGAMENTO DE PEDIDO', 'D' FROM RDB$DATABASE UNION ALL
        SELECT '10018', 'DEVOLUCAO DE PAGAMENTO DE NOTA DE ENTRADA', 'C' FROM RDB$DATABASE UNION ALL
        SELECT '10020', 'DEPOSITO EM CONTA CORRENTE', 'C' FROM RDB$DATABASE) C
      WHERE NOT EXISTS (SELECT 1 FROM PLANO_CONTAS P WHERE P.PLCT_EMPR_ID = E.EMPR_ID AND P.PLCT_CECU_ID = 0
                        AND P.PLCT_CODIGO = C.CODIGO)
      ORDER BY E.EMPR_ID, C.CODIGO
      INTO :EMPR, :CODIGO, :DESCRICAO, :TIPO
  DO BEGIN
    ID = CAST(CODIGO AS INTEGER);
    IF (EXISTS (SELECT 1 FROM PLANO_CONTAS P WHERE P.PLCT_ID = :ID AND P.PLCT_EMPR_ID = :EMPR
                AND P.PLCT_CECU_ID = 0 AND P.PLCT_CECU_EMPR_ID = :EMPR)) THEN
      SELECT MAX(P.PLCT_ID) + 1 FROM PLANO_CONTAS P
      WHERE P.PLCT_EMPR_ID = :EMPR AND P.PLCT_CECU_ID = 0 AND P.PLCT_CECU_EMPR_ID = :EMPR
      INTO :ID;
    INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO,
      PLCT_TIPO, PLCT_FLG_SISTEMA, PLCT_FLG_ATIVA)
    VALUES (:ID, :EMPR, 0, :EMPR, :CODIGO, :DESCRICAO, :TIPO, 1, 1);
  END
END^
SET TERM ; ^

COMMIT;
