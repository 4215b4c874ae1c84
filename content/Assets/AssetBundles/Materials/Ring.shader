// Glossy saturated plastic for the rings: wrapped diffuse from the scene's light, a sharp
// highlight from the upper left (towards the camera, which looks along +z) so every ring shows
// a clear sparkle whatever the scene light, and a soft rim that separates rings from the water.
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in mat4 _InstanceMatrix;
uniform mat4 _MatrixVP;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = mat3(_InstanceMatrix) * normal;
    vColor = color;
    gl_Position = _MatrixVP * (_InstanceMatrix * vec4(position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
uniform vec4 _ViewDir;
uniform float _Glossiness;
uniform float _RimStrength;
void main() {
    vec4 base = _Color * vColor;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(_ViewDir.xyz);
    vec3 l = normalize(_LightDir.xyz);
    float wrapped = max((dot(n, l) + 0.35) / 1.35, 0.0);
    vec3 key = normalize(vec3(-0.55, 0.65, -0.5));
    float shininess = mix(16.0, 160.0, _Glossiness);
    float sparkle = pow(max(dot(n, normalize(key + v)), 0.0), shininess) * _Glossiness;
    float sheen = pow(max(dot(n, normalize(l + v)), 0.0), shininess * 0.25) * 0.2;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * _RimStrength;
    vec3 lit = base.rgb * (_Ambient.rgb + wrapped * _LightColor.rgb * 0.8)
             + vec3(sparkle * 1.2 + sheen + rim);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
#endif
