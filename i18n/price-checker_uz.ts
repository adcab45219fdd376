<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uz">
<context>
    <name>ApiFailure</name>
    <message>
        <source>the reply is not a JSON object</source>
        <translation>javob JSON obyekti emas</translation>
    </message>
    <message>
        <source>the reply body is larger than %1 MiB</source>
        <translation>javob tanasi %1 MiB dan katta</translation>
    </message>
    <message>
        <source>the address &quot;%1&quot; does not parse</source>
        <translation>«%1» manzilini tahlil qilib bo‘lmaydi</translation>
    </message>
    <message>
        <source>the address &quot;%1&quot; is not an absolute HTTP address</source>
        <translation>«%1» manzili to‘liq HTTP manzil emas</translation>
    </message>
    <message>
        <source>no reply within %1 s</source>
        <translation>%1 soniya ichida javob yo‘q</translation>
    </message>
    <message>
        <source>no reply within %1 ms</source>
        <translation>%1 ms ichida javob yo‘q</translation>
    </message>
    <message>
        <source>the reply has no header fields, or more than %1 or %2 KiB of them</source>
        <translation>javobda sarlavha maydonlari yo‘q yoki ular %1 tadan yoki %2 KiB dan ortiq</translation>
    </message>
    <message>
        <source>more than %1 redirects</source>
        <translation>%1 tadan ortiq yo‘naltirish</translation>
    </message>
    <message>
        <source>redirect to an address that is not HTTP: &quot;%1&quot;</source>
        <translation>HTTP bo‘lmagan manzilga yo‘naltirish: «%1»</translation>
    </message>
    <message>
        <source>redirect from HTTPS to plain HTTP refused: &quot;%1&quot;</source>
        <translation>HTTPS dan oddiy HTTP ga yo‘naltirish rad etildi: «%1»</translation>
    </message>
    <message>
        <source>redirect %1 would send the request body to another origin: &quot;%2&quot;</source>
        <translation>%1 yo‘naltirishi so‘rov tanasini boshqa manbaga yuborgan bo‘lardi: «%2»</translation>
    </message>
    <message>
        <source>the reply ended after %1 of its %2 bytes</source>
        <translation>javob %2 baytdan %1 baytidan keyin uzildi</translation>
    </message>
    <message>
        <source>%1 is not a JSON object</source>
        <translation>%1 JSON obyekti emas</translation>
    </message>
    <message>
        <source>the reply is not valid UTF-8 (byte %1)</source>
        <translation>javob to‘g‘ri UTF-8 emas (%1-bayt)</translation>
    </message>
    <message>
        <source>the Content-Type &quot;%1&quot; is not a media type</source>
        <translation>«%1» Content-Type ma’lumot turi emas</translation>
    </message>
    <message>
        <source>the reply is not US-ASCII (byte %1)</source>
        <translation>javob US-ASCII emas (%1-bayt)</translation>
    </message>
    <message>
        <source>the reply is not JSON: a zero byte at %1</source>
        <translation>javob JSON emas: %1-o‘rinda nol bayt</translation>
    </message>
    <message>
        <source>the reply is nested deeper than %1 levels</source>
        <translation>javob %1 darajadan chuqurroq joylashtirilgan</translation>
    </message>
    <message>
        <source>the reply is not JSON: %1</source>
        <translation>javob JSON emas: %1</translation>
    </message>
    <message>
        <source>&quot;data&quot; is missing</source>
        <translation>«data» maydoni yo‘q</translation>
    </message>
    <message>
        <source>&quot;prices&quot; is missing</source>
        <translation>«prices» maydoni yo‘q</translation>
    </message>
    <message>
        <source>&quot;prices&quot; is not an array</source>
        <translation>«prices» massiv emas</translation>
    </message>
</context>
<context>
    <name>BottomInformation</name>
    <message>
        <source>Org ID</source>
        <translation>Org ID</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Filial</translation>
    </message>
</context>
<context>
    <name>BranchPage</name>
    <message>
        <source>Select a Branch</source>
        <translation>Filialni tanlang</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Keyingi</translation>
    </message>
</context>
<context>
    <name>CheckScreenState</name>
    <message>
        <source>Pack price</source>
        <translation>Qadoq narxi</translation>
    </message>
    <message>
        <source>per kg</source>
        <extracomment>After a price per kilogram on a weighed pack&apos;s card.</extracomment>
        <translation>kg uchun</translation>
    </message>
</context>
<context>
    <name>Greeting</name>
    <message>
        <source>Hey! let&apos;s start</source>
        <translation>Salom! Qani boshladik</translation>
    </message>
    <message>
        <source>Enter your details below.</source>
        <translation>Ma&apos;lumotlaringizni kiriting.</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>The price server does not answer. Please ask a member of staff.</source>
        <translation>Narxlar serveri javob bermayapti. Iltimos, do&apos;kon xodimiga murojaat qiling.</translation>
    </message>
    <message>
        <source>The price cannot be shown. Please ask a member of staff.</source>
        <translation>Narxni ko&apos;rsatib bo&apos;lmadi. Iltimos, do&apos;kon xodimiga murojaat qiling.</translation>
    </message>
    <message>
        <source>This device must be signed in again by staff.</source>
        <translation>Do&apos;kon xodimi bu qurilmada tizimga qayta kirishi kerak.</translation>
    </message>
    <message>
        <source>Item not found!</source>
        <translation>Tovar topilmadi!</translation>
    </message>
    <message>
        <source>Price Check</source>
        <translation>Narxni tekshirish</translation>
    </message>
    <message>
        <source>Please, scan the barcode</source>
        <translation>Iltimos, shtrix-kodni skanerlang</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Shtrix-kod</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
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
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Oʻzbekcha</translation>
    </message>
</context>
<context>
    <name>LoginAndSignUp</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Hisobingiz yo&apos;qmi?</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Ro&apos;yxatdan o&apos;ting</translation>
    </message>
    <message>
        <source>here</source>
        <translation>bu yerda</translation>
    </message>
</context>
<context>
    <name>LoginPageCopyRight</name>
    <message>
        <source>All rights reserved.</source>
        <translation>Barcha huquqlar himoyalangan.</translation>
    </message>
</context>
<context>
    <name>LoginPageProvider</name>
    <message>
        <source>Unknown error</source>
        <translation>Noma&apos;lum xato</translation>
    </message>
    <message>
        <source>Login ...</source>
        <translation>Tizimga kirish ...</translation>
    </message>
    <message>
        <source>Wrong password or not registered yet.</source>
        <translation>Parol noto&apos;g&apos;ri yoki hali ro&apos;yxatdan o&apos;tmagan.</translation>
    </message>
    <message>
        <source>Getting data</source>
        <translation>Ma&apos;lumotlar olinmoqda</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>No internet connection</source>
        <translation>Internet aloqasi yo&apos;q</translation>
    </message>
</context>
<context>
    <name>PackLine</name>
    <message>
        <source>Weight</source>
        <translation>Og&apos;irligi</translation>
    </message>
    <message>
        <source>kg</source>
        <translation>kg</translation>
    </message>
</context>
<context>
    <name>SelectionBranch</name>
    <message>
        <source>Branch</source>
        <translation>Filial</translation>
    </message>
</context>
<context>
    <name>StartUpFailure</name>
    <message>
        <source>The price checker cannot open its settings</source>
        <translation>Narx tekshirgich sozlamalarini ocha olmayapti</translation>
    </message>
    <message>
        <source>The settings file cannot be written by this user.</source>
        <translation>Sozlamalar faylini bu foydalanuvchi yoza olmaydi.</translation>
    </message>
    <message>
        <source>The settings file is in use by another program.</source>
        <translation>Sozlamalar fayli boshqa dastur tomonidan band.</translation>
    </message>
    <message>
        <source>Nothing was deleted and the device stays signed in. Give this user the right to change the file (or remove the read-only mark), then start the price checker again.</source>
        <translation>Hech narsa o‘chirilmadi, qurilma ulangan holda qoladi. Bu foydalanuvchiga faylni o‘zgartirish huquqini bering (yoki «faqat o‘qish uchun» belgisini olib tashlang) va narx tekshirgichni qayta ishga tushiring.</translation>
    </message>
    <message>
        <source>Another program may be using them, for example a support command that is still running, a backup or an antivirus tool. Close it, or restart the device.</source>
        <translation>Ularni boshqa dastur ishlatayotgan bo‘lishi mumkin, masalan hali ishlayotgan xizmat buyrug‘i, zaxira nusxa yoki antivirus. Uni yoping yoki qurilmani qayta ishga tushiring.</translation>
    </message>
    <message>
        <source>This window closes by itself in %1 s, and the kiosk ends with exit code 2.</source>
        <translation>Bu oyna %1 soniyadan so‘ng o‘zi yopiladi va dastur 2 kodi bilan tugaydi.</translation>
    </message>
</context>
<context>
    <name>TextFields</name>
    <message>
        <source>Org ID</source>
        <translation>Org ID</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Parol</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Parolni unutdingizmi?</translation>
    </message>
</context>
</TS>
