<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A chain's correction of one Russian text: its file carries only the texts it changes. -->
<TS version="2.1" language="ru">
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Русский</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Price Check</source>
        <translation>Проверка цена</translation>
    </message>
</context>
</TS>
