-- A reference table's row that the shop's database refuses (a login the
-- shop already uses under its unique index), after the structure committed
-- a new table: the run ends in error, its log saying that the structure stays
-- updated and which new tables still wait for their rows; the refused
-- table keeps its rows as they were.
--@ dialect 1
--@ rows USUARIOS
--@ master
CREATE TABLE USUARIOS (ID INTEGER NOT NULL PRIMARY KEY, LOGIN VARCHAR(20));
CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON USUARIOS (LOGIN);
CREATE TABLE FORMAS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));
COMMIT;
INSERT INTO USUARIOS VALUES (1, 'gerente');
INSERT INTO USUARIOS VALUES (2, 'caixa1');
INSERT INTO FORMAS VALUES (1, 'Dinheiro');
--@ target
CREATE TABLE USUARIOS (ID INTEGER NOT NULL PRIMARY KEY, LOGIN VARCHAR(20));
CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON USUARIOS (LOGIN);
COMMIT;
INSERT INTO USUARIOS VALUES (1, 'gerente');
INSERT INTO USUARIOS VALUES (9, 'caixa1');
--@ expect-erro USUARIOS
--@ expect-log A estrutura do banco de dados já ficou atualizada antes do erro; faltam os registros das tabelas novas FORMAS, que a próxima atualização traz.
