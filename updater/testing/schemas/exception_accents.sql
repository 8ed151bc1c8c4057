-- Exceptions named with accented letters (dialect 3, between quotes) and
-- with accented messages, typed in WIN1252 as the shops type them, on
-- databases of character set WIN1252: each comes over once, as typed, one
-- the target alone has is dropped and one with another message changed.
--@ names WIN1252
--@ charset WIN1252
--@ master
CREATE EXCEPTION "EXCEÇÃO_PREÇO" 'Preço inválido';
CREATE EXCEPTION "Sem Saída" 'Não há saída';
CREATE EXCEPTION E_SIMPLES 'Ação não permitida';
CREATE TABLE T (A INTEGER);
SET TERM ^ ;
CREATE PROCEDURE P_CONFERE (A INTEGER) AS
BEGIN
  IF (A < 0) THEN EXCEPTION "EXCEÇÃO_PREÇO";
  IF (A = 0) THEN EXCEPTION "Sem Saída";
END^
SET TERM ; ^
--@ target
CREATE TABLE T (A INTEGER);
CREATE EXCEPTION "EXCEÇÃO_PREÇO" 'Preço velho';
CREATE EXCEPTION "Ação Antiga" 'Da loja';
