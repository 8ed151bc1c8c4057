-- Data the update database's own definition cannot hold: a shop's table
-- with rows that the update makes a temporary table, and a column with
-- values that it computes. The structure comes over as the update has it;
-- the rows and values go, named before the structure script changes
-- anything and listed with what the run removed (a column of the table
-- made temporary that the update lacks is not said kept). An empty table made
-- temporary and a column without values go without a word.
--@ dialect 1
--@ rows CLIENTES(ID,NOME)
--@ master
CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));
CREATE GLOBAL TEMPORARY TABLE TRABALHO (ID INTEGER, VALOR NUMERIC(15,2)) ON COMMIT PRESERVE ROWS;
CREATE GLOBAL TEMPORARY TABLE RASCUNHO (ID INTEGER) ON COMMIT DELETE ROWS;
CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, QTD INTEGER, PRECO NUMERIC(15,2),
  TOTAL COMPUTED BY (QTD * PRECO), ROTULO COMPUTED BY ('item ' || ID));
--@ target
CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));
CREATE TABLE TRABALHO (ID INTEGER, VALOR NUMERIC(15,2), NOTA VARCHAR(10));
CREATE TABLE RASCUNHO (ID INTEGER);
CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, QTD INTEGER, PRECO NUMERIC(15,2), TOTAL NUMERIC(15,2),
  ROTULO VARCHAR(20));
INSERT INTO CLIENTES VALUES (1, 'Ana');
INSERT INTO TRABALHO VALUES (1, 10, 'a');
INSERT INTO TRABALHO VALUES (2, 20, NULL);
INSERT INTO ITENS VALUES (1, 2, 3.5, 99.99, NULL);
--@ expect-said-before-script Perde os seus dados nesta atualização: tabela TRABALHO (2 registros), que o atualizador refaz como temporária.
--@ expect-said-before-script Perde os seus dados nesta atualização: coluna ITENS.TOTAL (1 registro com valor), que o atualizador refaz calculada.
--@ expect-log   removido com os seus dados: tabela TRABALHO (2 registros), que o atualizador refaz como temporária
--@ expect-not-in-log TRABALHO.NOTA
--@ expect-log   removido com os seus dados: coluna ITENS.TOTAL (1 registro com valor), que o atualizador refaz calculada
