<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uz_UZ">
<context>
    <name>LanguageProvider</name>
    <message>
        <source>Looking up the price…</source>
        <translation>Narx qidirilmoqda…</translation>
    </message>
    <message>
        <source>The server is slow to answer. One moment, please.</source>
        <translation>Server sekin javob bermoqda. Iltimos, biroz kuting.</translation>
    </message>
    <message>
        <source>Please ask a member of staff.</source>
        <translation>Iltimos, do&apos;kon xodimiga murojaat qiling.</translation>
    </message>
    <message>
        <source>per kg</source>
        <translation>kg uchun</translation>
    </message>
</context>
</TS>
