<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>LanguageProvider</name>
    <message>
        <source>Looking up the price…</source>
        <translation>Ищем цену…</translation>
    </message>
    <message>
        <source>The server is slow to answer. One moment, please.</source>
        <translation>Сервер отвечает медленно. Подождите, пожалуйста.</translation>
    </message>
    <message>
        <source>Please ask a member of staff.</source>
        <translation>Пожалуйста, обратитесь к сотруднику магазина.</translation>
    </message>
    <message>
        <source>per kg</source>
        <translation>за кг</translation>
    </message>
</context>
</TS>
